#include "engine/audio/deferred_audio_backend.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/game_object.h"
#include "tests/support/test_world.h"

namespace {

using engine::AudioClip;
using engine::DeferredAudioBackend;
using engine::IAudioBackend;
using engine::LogType;
using engine::RecordingAudioBackend;
using engine::VoiceId;
using engine::VoiceParams;
using engine::VoiceRequest;

std::shared_ptr<const AudioClip> Beep(double seconds = 0.5) {
  return std::make_shared<const AudioClip>("beep", 1, 8000, std::vector<int16_t>(static_cast<size_t>(seconds * 8000), 1000));
}

TEST(DeferredAudioBackend, OpensOnTheFirstSoundOnlyAndThenPassesEverythingOn) {
  int opened = 0;
  RecordingAudioBackend* recorder = nullptr;
  DeferredAudioBackend backend([&]() -> std::unique_ptr<IAudioBackend> {
    ++opened;
    auto made = std::make_unique<RecordingAudioBackend>();
    recorder = made.get();
    return made;
  });
  // Nothing before the first sound opens the device.
  backend.Advance(1.0);
  backend.Stop(1);
  backend.SetParams(1, VoiceParams{});
  EXPECT_TRUE(backend.IsFinished(1));
  EXPECT_EQ(backend.Start(VoiceRequest{}), 0u) << "a request without a clip plays nothing";
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(backend.opened(), nullptr);

  VoiceId first = backend.Start(VoiceRequest{Beep(), VoiceParams{0.5f, 1.f, false}, 0.0, false, "test"});
  VoiceId second = backend.Start(VoiceRequest{Beep(), VoiceParams{}, 0.0, true, "test"});
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(backend.opened(), recorder);
  EXPECT_FALSE(backend.silent());
  ASSERT_EQ(recorder->played().size(), 2u);
  backend.SetPaused(first, true);
  backend.Advance(0.25);
  EXPECT_DOUBLE_EQ(backend.Position(first), 0.0);
  EXPECT_DOUBLE_EQ(backend.Position(second), 0.25);
  backend.Seek(first, 0.4);
  EXPECT_DOUBLE_EQ(recorder->FindVoice(first)->position, 0.4);
  backend.Stop(second);
  EXPECT_EQ(recorder->voices().count(second), 0u);
}

TEST(DeferredAudioBackend, AFailedOpenIsTriedOnceAndSoundsGoOnSilently) {
  int tries = 0;
  DeferredAudioBackend backend([&]() -> std::unique_ptr<IAudioBackend> {
    ++tries;
    return nullptr;
  });
  VoiceId voice = backend.Start(VoiceRequest{Beep(0.5), VoiceParams{}, 0.0, false, "test"});
  backend.Start(VoiceRequest{Beep(0.5), VoiceParams{}, 0.0, false, "test"});
  EXPECT_EQ(tries, 1);
  EXPECT_TRUE(backend.silent());
  ASSERT_NE(voice, 0u);
  backend.Advance(0.3);
  EXPECT_FALSE(backend.IsFinished(voice)) << "a silent sound still lasts as long as its clip";
  backend.Advance(0.3);
  EXPECT_TRUE(backend.IsFinished(voice));
}

// A window run on a machine without SDL_mixer: one error, then the game goes on in silence.
TEST(DeferredAudioBackend, AMissingMixerLibraryLogsOneErrorAndPlaysSilence) {
  TestWorld world;
  engine::SdlMixerBackend::Config config;
  config.library = "libpellimore-no-such-mixer.so.0";
  engine::AudioSystem::Install(world.world(), engine::SdlMixerBackend::OpenOnFirstSound(config));
  EXPECT_TRUE(world.logs().empty()) << "nothing is loaded before a sound plays";

  auto clip = std::make_shared<AudioClip>("beep", 1, 8000, std::vector<int16_t>(4000, 1000));
  auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
  source->SetClip(clip);
  source->Play();
  source->PlayOneShot(clip);
  world.Step(2);
  source->PlayOneShot(clip);
  EXPECT_TRUE(source->isPlaying());
  ASSERT_EQ(world.logs().size(), 1u);
  EXPECT_EQ(world.logs()[0].type, LogType::Error);
  EXPECT_NE(world.logs()[0].message.find("libpellimore-no-such-mixer.so.0"), std::string::npos) << world.logs()[0].message;
  world.StepSeconds(0.6);
  EXPECT_FALSE(source->isPlaying()) << "the silent clip ends when it would have";
  EXPECT_EQ(world.logs().size(), 1u);
}

}  // namespace
