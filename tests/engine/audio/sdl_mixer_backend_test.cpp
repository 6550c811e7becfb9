/*
 * Tests the SDL mixer backend at two levels: its resampling on short ramps whose samples can be
 * worked out by hand, and whole voices on SDL's dummy driver, which needs no sound hardware. A
 * voice is started from a request, then changed, seeked or paused by its id, and keeps its slot
 * until it is stopped, even after it has finished. The dummy device uses up sound in real time, so
 * these tests sleep and poll where other audio tests step a world. One backend can be open at a
 * time, so each test opens its own and gives it up at the end.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "tests/support/test_world.h"

namespace {

using engine::AudioClip;
using engine::LogType;
using engine::SdlMixerBackend;
using engine::VoiceId;
using engine::VoiceParams;
using engine::VoiceRequest;

// Frame i holds i x 100 on the first channel and the negative on the second, so a sample tells
// both which frame and which side it came from. From frame 328 on the values no longer fit 16
// bits; the sample checks look only at the first frames.
std::shared_ptr<const AudioClip> Ramp(int channels, int frequency, int frames) {
  std::vector<int16_t> pcm;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) pcm.push_back(static_cast<int16_t>(i * 100 * (c == 0 ? 1 : -1)));
  return std::make_shared<const AudioClip>("ramp", channels, frequency, std::move(pcm));
}

TEST(SdlMixerResample, PitchAndRateSetTheLengthAndChannelsAreMappedToStereo) {
  // The expected length is 100 x outFrequency / frequency / pitch, rounded down: doubling the rate
  // gives 200 frames and pitch 3 gives 33. Pitch 0 gives an empty result instead of a division by
  // zero.
  const struct {
    int channels;
    int frequency;
    float pitch;
    int outFrequency;
    size_t frames;
  } cases[] = {
      {1, 1000, 1.f, 1000, 100}, {1, 1000, 2.f, 1000, 50}, {1, 1000, 0.5f, 1000, 200},
      {2, 22050, 1.f, 44100, 200}, {2, 1000, 3.f, 1000, 33}, {1, 1000, 0.f, 1000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.frequency << " Hz pitch " << c.pitch);
    auto out = SdlMixerBackend::ResampleStereo(*Ramp(c.channels, c.frequency, 100), c.pitch, c.outFrequency);
    // Output is interleaved stereo, two samples for each frame, whatever the clip's channel count.
    EXPECT_EQ(out.size(), c.frames * 2);
  }
  // At pitch 0.5 output frame 1, samples 2 and 3, falls on source position 0.5 and has to be
  // interpolated.
  auto mono = SdlMixerBackend::ResampleStereo(*Ramp(1, 1000, 100), 0.5f, 1000);
  EXPECT_EQ(mono[2], 50);   // halfway between 0 and 100
  EXPECT_EQ(mono[3], 50);   // mono on both sides
  // At pitch 2 output frame 1 is source frame 2, and left and right must not be mixed or swapped.
  auto stereo = SdlMixerBackend::ResampleStereo(*Ramp(2, 1000, 100), 2.f, 1000);
  EXPECT_EQ(stereo[2], 200);
  EXPECT_EQ(stereo[3], -200);
}

class SdlMixerBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    // Must be set before the device is opened, since SDL picks its driver when audio starts up.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlMixerBackend::Config config;
    // Kept small so that a test can run out of channels and see more being added.
    config.channels = 2;
    backend = SdlMixerBackend::Open(config);
    if (!backend) GTEST_SKIP() << "no SDL audio here: " << SDL_GetError();
  }

  // The dummy driver consumes sound in real time; wait for it, with room for a slow machine.
  bool WaitUntilFinished(VoiceId voice) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      // The step matches the sleep below, so the backend's own clock keeps roughly in time with
      // the device.
      backend->Advance(0.01);
      if (backend->IsFinished(voice)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Declared before the backend and so destroyed after it, which keeps the world there for as long
  // as the backend lives.
  TestWorld world;
  std::unique_ptr<SdlMixerBackend> backend;
};

TEST_F(SdlMixerBackendTest, OpensOnTheDummyDriverAndPlaysToTheEnd) {
  auto clip = Ramp(1, 8000, 800);  // 0.1 s
  VoiceId voice = backend->Start(VoiceRequest{clip, VoiceParams{0.5f, 1.5f, false}, 0.0, true, "test"});
  ASSERT_NE(voice, 0u);
  EXPECT_FALSE(backend->IsFinished(voice));
  backend->SetParams(voice, VoiceParams{0.25f, 1.5f, false});
  EXPECT_TRUE(WaitUntilFinished(voice));
  // A finished voice reports the full length of the clip, 0.1 s, and does not rewind. It stays
  // counted until Stop is called on it.
  EXPECT_DOUBLE_EQ(backend->Position(voice), clip->lengthAsDouble());
  backend->Stop(voice);
  EXPECT_EQ(backend->voiceCount(), 0u);
  EXPECT_FALSE(world.Logged(LogType::Error, ""));
}

TEST_F(SdlMixerBackendTest, PauseSeekPitchAndLoopKeepTheVoiceAlive) {
  auto clip = Ramp(2, 8000, 400);  // 0.05 s
  VoiceId voice = backend->Start(VoiceRequest{clip, VoiceParams{1.f, 1.f, true}, 0.02, false, "test"});
  ASSERT_NE(voice, 0u);
  backend->SetPaused(voice, true);
  // Half a second goes by for a paused voice, which must stay at its starting point of 0.02 s.
  backend->Advance(0.5);
  EXPECT_NEAR(backend->Position(voice), 0.02, 1e-9);
  backend->SetPaused(voice, false);
  // At pitch 2 the 0.05 s clip comes round every 0.025 s, so the wait below covers about eight
  // passes.
  backend->SetParams(voice, VoiceParams{1.f, 2.f, true});
  backend->Seek(voice, 0.01);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // several loops of the clip
  backend->Advance(0.2);
  EXPECT_FALSE(backend->IsFinished(voice));
  EXPECT_LT(backend->Position(voice), clip->lengthAsDouble());
  // Taking the loop off a running voice must let it end, though it was started as a looping one.
  backend->SetParams(voice, VoiceParams{1.f, 2.f, false});
  EXPECT_TRUE(WaitUntilFinished(voice));
  EXPECT_FALSE(world.Logged(LogType::Error, ""));
}

TEST_F(SdlMixerBackendTest, ChannelsGrowWhenEveryOneIsBusy) {
  auto clip = Ramp(1, 8000, 8000);  // 1 s
  std::vector<VoiceId> voices;
  // Nine voices against the two channels configured. The clip is a second long so that the early
  // voices are still busy when the last one starts.
  for (int i = 0; i < 9; ++i) voices.push_back(backend->Start(VoiceRequest{clip, VoiceParams{}, 0.0, true, "test"}));
  EXPECT_GE(backend->allocatedChannels(), 9);
  for (VoiceId voice : voices) EXPECT_FALSE(backend->IsFinished(voice));
  for (VoiceId voice : voices) backend->Stop(voice);
  EXPECT_EQ(backend->voiceCount(), 0u);
}

TEST_F(SdlMixerBackendTest, NoClipIsKeptAliveOnceItsVoicesStop) {
  // The first clip below counts as being in the device's own form only at this rate.
  ASSERT_EQ(backend->frequency(), 44100);
  // One clip already matches the device, stereo at 44100 Hz, and the other needs its rate,
  // channels and pitch converted. The backend may hold on to a clip differently in the two cases,
  // so both are checked.
  auto deviceForm = std::make_shared<const AudioClip>("stereo", 2, 44100, std::vector<int16_t>(44100, 5));
  auto converted = std::make_shared<const AudioClip>("mono", 1, 22050, std::vector<int16_t>(22050, 5));
  VoiceId a = backend->Start(VoiceRequest{deviceForm, VoiceParams{}, 0.0, false, "test"});
  VoiceId b = backend->Start(VoiceRequest{converted, VoiceParams{1.f, 1.25f, false}, 0.0, false, "test"});
  EXPECT_GT(deviceForm.use_count(), 1);
  EXPECT_GT(converted.use_count(), 1);
  backend->Stop(a);
  backend->Stop(b);
  // Back to the test's own pointer: stopping the voice must release the clip at once, with no
  // Advance in between.
  EXPECT_EQ(deviceForm.use_count(), 1);
  EXPECT_EQ(converted.use_count(), 1);
}

TEST_F(SdlMixerBackendTest, OnlyOneDeviceAtATimeAndSourcesPlayThroughIt) {
  // The fixture's backend is still open, so a second one is refused with null and an error.
  EXPECT_EQ(SdlMixerBackend::Open(), nullptr);
  EXPECT_TRUE(world.Logged(LogType::Error, "open already"));
  // Drops the error just provoked, so that the last check covers only the playing.
  world.ClearLogs();

  // The audio system owns the backend from here on, and the fixture's pointer is empty.
  engine::AudioSystem::Install(world.world(), std::move(backend));
  auto clip = std::make_shared<AudioClip>("beep", 1, 8000, std::vector<int16_t>(800, 1000));
  auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
  source->SetClip(clip);
  source->Play();
  source->PlayOneShot(clip, 0.5f);
  // Three frames are 0.05 s, half of the 0.1 s clip, so the source should still be playing.
  world.Step(3);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(world.logs().empty());
}

}  // namespace
