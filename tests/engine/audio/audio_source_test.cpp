/*
 * Drives audio sources in a stepped test world and reads the outcome from a recording backend,
 * which keeps the current voices and a log of every start. A source plays its clip on one main
 * voice and each one-shot on a voice of its own; a voice's gain combines the source's volume and
 * mute, the one-shot's scale, the mixer group and the master volume. Playheads advance and
 * finished voices are let go as the world steps, so tests step before they look at time, while
 * volume and mute changes are checked at once. The backend has to be installed before a source
 * first plays, because playing without one installs a default.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "tests/engine/audio/wav_file.h"
#include "tests/support/test_world.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioSystem;
using engine::GameObject;
using engine::LogType;
using engine::RecordingAudioBackend;

// One frame of the test world is 1/60 s; playheads are checked to within two frames.
constexpr float kFrame = 1.f / 60.f;

// Gives each test a fresh world with a recorder installed, three tones of known length and one
// source without a clip, so nothing sounds until the test asks for it.
class AudioSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<RecordingAudioBackend>();
    // Taken before the move below leaves `backend` empty.
    recorder = backend.get();
    AudioSystem::Install(world.world(), std::move(backend));
    // The files must be in the world's package folder before the loads below, which name them by
    // path without the extension.
    wav_file::Write(world.packagePath() / "Sounds/one_second.wav", wav_file::Tone(1.0));
    wav_file::Write(world.packagePath() / "Sounds/half_second.wav", wav_file::Tone(0.5));
    wav_file::Write(world.packagePath() / "Sounds/tap.wav", wav_file::Tone(0.1));
    oneSecond = AudioClip::Load("Sounds/one_second");
    halfSecond = AudioClip::Load("Sounds/half_second");
    tap = AudioClip::Load("Sounds/tap");
    // A fatal failure in SetUp keeps the test body from running, so tests can use the clips
    // unchecked.
    ASSERT_TRUE(oneSecond && halfSecond && tap);
    source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  }

  const RecordingAudioBackend::Voice* Voice(engine::VoiceId id) const { return recorder->FindVoice(id); }

  TestWorld world;
  RecordingAudioBackend* recorder = nullptr;  // owned by the audio system
  std::shared_ptr<AudioClip> oneSecond, halfSecond, tap;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotRecordsVolumeScaleTimesSourceVolume) {
  source->SetVolume(0.5f);
  source->PlayOneShot(tap, 0.6f);
  // The scale may go above 1: 0.5 x 2 gives the gain of 1 checked below, where a scale cut to 1
  // first would give 0.5.
  source->PlayOneShot(tap, 2.f);
  world.Step();
  ASSERT_EQ(recorder->played().size(), 2u);
  const auto& first = recorder->played()[0];
  EXPECT_EQ(first.clip, "tap");
  EXPECT_EQ(first.owner, "Speaker");
  EXPECT_TRUE(first.oneShot);
  EXPECT_FLOAT_EQ(first.params.gain, 0.3f);
  EXPECT_FLOAT_EQ(recorder->played()[1].params.gain, 1.f);
  EXPECT_EQ(recorder->Sounding().size(), 2u);  // they overlap
  EXPECT_EQ(source->oneShotCount(), 2u);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip(), nullptr);  // a one-shot leaves the source's clip alone

  // A tap lasts 0.1 s, so both one-shots have run out by now and the source counts as silent
  // again.
  world.StepSeconds(0.15);
  EXPECT_TRUE(recorder->Sounding().empty());
  EXPECT_EQ(source->oneShotCount(), 0u);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LiveOneShotsFollowLaterVolumeAndMute) {
  source->SetClip(oneSecond);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(oneSecond, 1.f);
  source->PlayOneShot(oneSecond, 0.5f);
  ASSERT_EQ(source->oneShotCount(), 2u);
  // Lists the gains in the order the voices were started: the looping clip, the one-shot at full
  // scale, then the one at half.
  auto gains = [&] {
    std::vector<float> out;
    for (const auto& [id, voice] : recorder->voices()) out.push_back(voice.params.gain);
    return out;
  };
  source->SetVolume(0.4f);
  // No step comes between the change and the check, so SetVolume has to reach live voices itself.
  // The half-scale one-shot keeps its scale: 0.4 x 0.5 = 0.2.
  EXPECT_EQ(gains(), (std::vector<float>{0.4f, 0.4f, 0.2f}));
  source->SetMute(true);
  EXPECT_EQ(gains(), (std::vector<float>{0.f, 0.f, 0.f}));
  // A few frames pass so that the regular refresh of the voices gets its chance to undo the mute,
  // which it must not.
  world.Step(3);
  EXPECT_EQ(gains(), (std::vector<float>{0.f, 0.f, 0.f}));
  source->SetMute(false);
  source->SetVolume(7.f);  // clamped to 1
  EXPECT_EQ(source->volume(), 1.f);
  EXPECT_EQ(gains(), (std::vector<float>{1.f, 1.f, 0.5f}));
  // The lower end is clamped as well, so a negative volume is silence and not an inverted signal.
  source->SetVolume(-1.f);
  EXPECT_EQ(source->volume(), 0.f);
}

TEST_F(AudioSourceTest, MixerGroupLevelsReachVoicesEachFrame) {
  auto mixer = AudioMixer::CreateDefault();
  source->SetOutputAudioMixerGroup(mixer->FindGroup("SFX"));
  source->SetVolume(0.8f);
  source->SetClip(oneSecond);
  source->SetLoop(true);
  source->Play();
  // The rows are applied in order to one mixer and build on each other. The last still expects 0
  // because Master is at -80 dB from the row before it.
  const struct {
    const char* parameter;
    float dB;
    float gain;
  } cases[] = {
      {"SFXVolume", 0.f, 0.8f},
      {"SFXVolume", -6.0206f, 0.4f},
      {"SFXVolume", -80.f, 0.f},
      {"SFXVolume", -138.155f, 0.f},
      {"SFXVolume", 0.f, 0.8f},
      {"MasterVolume", -80.f, 0.f},  // a silent parent silences the group
      {"MusicVolume", 0.f, 0.f},     // a sibling changes nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + " " + std::to_string(c.dB));
    ASSERT_TRUE(mixer->SetFloat(c.parameter, c.dB));
    // A mixer level is changed behind the source's back, so the source needs a frame to pick it
    // up.
    world.Step();
    EXPECT_NEAR(Voice(source->voice())->params.gain, c.gain, 1e-5f);
  }
  // A one-shot started into a silent group is recorded silent from its first moment.
  source->PlayOneShot(tap);
  EXPECT_EQ(recorder->played().back().params.gain, 0.f);
}

TEST_F(AudioSourceTest, PauseUnPauseStopAndTime) {
  source->SetClip(oneSecond);
  source->Play();
  world.StepSeconds(0.25);
  EXPECT_TRUE(source->isPlaying());
  // Time moves in whole frames, so the playhead may be a little off the requested 0.25 s.
  EXPECT_NEAR(source->time(), 0.25f, 2 * kFrame);

  source->Pause();
  float pausedAt = source->time();
  world.StepSeconds(0.5);
  // A paused source does not count as playing, and its voice does not count as sounding, though it
  // keeps its place in the clip.
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  // Compared exactly: half a second of stepping must not move a paused playhead at all.
  EXPECT_EQ(source->time(), pausedAt);
  EXPECT_TRUE(recorder->Sounding().empty());

  source->UnPause();
  world.StepSeconds(0.25);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), pausedAt + 0.25f, 2 * kFrame);

  // Play on a paused source resumes rather than restarting.
  source->Pause();
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), pausedAt + 0.25f, 2 * kFrame);
  // The recorder logs starts, so a count of 1 shows that Pause, UnPause and Play all went on with
  // the same voice.
  EXPECT_EQ(recorder->played().size(), 1u);

  // Play on a playing source restarts it.
  source->Play();
  EXPECT_EQ(recorder->played().size(), 2u);
  EXPECT_EQ(source->time(), 0.f);

  source->PlayOneShot(tap);
  // Stop ends the one-shots along with the clip, and rewinds.
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  EXPECT_EQ(source->oneShotCount(), 0u);
  EXPECT_TRUE(recorder->voices().empty());
  source->UnPause();  // nothing to resume
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TimeSetWhileStoppedIsWhereTheNextPlayStartsAndWhilePlayingSeeks) {
  source->SetClip(oneSecond);
  source->SetTime(0.6f);
  EXPECT_FLOAT_EQ(source->time(), 0.6f);
  source->Play();
  // The start time is a float widened to double, so it is compared with 0.6f; the double 0.6
  // differs from it at around the eighth digit.
  EXPECT_DOUBLE_EQ(recorder->played().back().startSeconds, 0.6f);
  world.StepSeconds(0.3);
  EXPECT_NEAR(source->time(), 0.9f, 2 * kFrame);
  source->SetTime(0.1f);
  EXPECT_FLOAT_EQ(source->time(), 0.1f);
  // 5 s becomes the end of the clip at 1 s. The next step finds the voice finished, and the source
  // rewinds to 0 rather than keeping the position that was set.
  source->SetTime(5.f);  // clamped to the clip
  world.Step();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  source->Play();
  EXPECT_DOUBLE_EQ(recorder->played().back().startSeconds, 0.0);  // the next play starts over
}

TEST_F(AudioSourceTest, ANonLoopingClipEndsAndALoopingOneKeepsPlaying) {
  auto looping = GameObject::Create("Looper")->AddComponent<AudioSource>();
  looping->SetClip(halfSecond);
  looping->SetLoop(true);
  looping->Play();
  source->SetClip(halfSecond);
  source->Play();

  world.StepSeconds(0.4);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(looping->isPlaying());
  // 0.6 s have now passed, beyond the 0.5 s clip: the plain source has ended while the looping one
  // has wrapped round.
  world.StepSeconds(0.2);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  // Voice id 0 stands for no voice.
  EXPECT_EQ(source->voice(), 0u);  // let go of once finished

  world.StepSeconds(2.0);
  EXPECT_TRUE(looping->isPlaying());
  // After 2.6 s the playhead must lie inside the clip, at about 0.1 s, and not keep counting the
  // total time played.
  EXPECT_GE(looping->time(), 0.f);
  EXPECT_LT(looping->time(), 0.5f);
  EXPECT_EQ(recorder->PlaysOf("half_second").size(), 2u);  // one each: looping never restarts

  // Switching the loop off lets the current pass run to its end. At most 0.5 s of it can be left,
  // so 0.55 s is enough.
  looping->SetLoop(false);
  world.StepSeconds(0.55);
  EXPECT_FALSE(looping->isPlaying());
}

TEST_F(AudioSourceTest, PitchChangesPlaybackLength) {
  // A one-second clip lasts 1 / pitch seconds. Pitch is capped at 3, so asking for 9 also gives a
  // third of a second.
  const struct {
    float pitch;
    double lasts;
  } cases[] = {{0.5f, 2.0}, {1.f, 1.0}, {2.f, 0.5}, {3.f, 1.0 / 3.0}, {9.f, 1.0 / 3.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    // The source is reused for each row, which works because the previous row played to its end.
    source->SetClip(oneSecond);
    source->SetPitch(c.pitch);
    source->Play();
    EXPECT_FLOAT_EQ(recorder->played().back().params.pitch, std::min(c.pitch, 3.f));
    // Looks 0.05 s before the expected end and again 0.05 s after it, three frames on either side.
    world.StepSeconds(c.lasts - 0.05);
    EXPECT_TRUE(source->isPlaying());
    world.StepSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
  }
}

TEST_F(AudioSourceTest, PitchZeroHoldsThePlayheadAndAChangeMidwayTakesEffect) {
  source->SetClip(oneSecond);
  source->Play();
  world.StepSeconds(0.2);
  // Pitch 0 freezes the playhead without pausing: the source still reports that it is playing.
  source->SetPitch(0.f);
  float held = source->time();
  world.StepSeconds(0.5);
  EXPECT_EQ(source->time(), held);
  EXPECT_TRUE(source->isPlaying());
  source->SetPitch(2.f);
  world.StepSeconds(0.3);
  // 0.3 s at pitch 2 covers 0.6 s of the clip. The tolerance is doubled because each frame now
  // moves the playhead by two frames' worth.
  EXPECT_NEAR(source->time(), held + 0.6f, 4 * kFrame);
  EXPECT_FLOAT_EQ(Voice(source->voice())->params.pitch, 2.f);
}

TEST_F(AudioSourceTest, AnotherClipStopsTheOnePlaying) {
  source->SetClip(oneSecond);
  source->Play();
  source->SetClip(oneSecond);  // the same clip changes nothing
  EXPECT_TRUE(source->isPlaying());
  // A different clip stops the voice at once but does not start the new one; that takes a Play.
  source->SetClip(halfSecond);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(recorder->voices().empty());
  source->Play();
  EXPECT_EQ(recorder->played().back().clip, "half_second");
}

TEST_F(AudioSourceTest, InactiveOrDisabledSourcesRefuseToPlayAndStopWhenSwitchedOff) {
  source->SetClip(oneSecond);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(tap);
  // Deactivating the object ends the one-shot as well as the looping clip, without waiting for a
  // step.
  source->gameObject()->SetActive(false);
  EXPECT_TRUE(recorder->voices().empty());
  EXPECT_FALSE(source->isPlaying());

  source->Play();
  source->PlayOneShot(tap);
  EXPECT_TRUE(world.Logged(LogType::Warning, "cannot Play while disabled or inactive"));
  EXPECT_TRUE(world.Logged(LogType::Warning, "cannot PlayOneShot while disabled or inactive"));
  // Still the two starts from before the object was switched off: refused calls never reach the
  // backend.
  EXPECT_EQ(recorder->played().size(), 2u);

  // Has to come before reactivation, which would otherwise start the clip again and upset the
  // count at the end.
  source->SetPlayOnAwake(false);
  source->gameObject()->SetActive(true);
  // The component's own switch blocks playing even though its object is active.
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(world.Logged(LogType::Warning, "PlayOneShot was given no clip"));
  EXPECT_EQ(recorder->played().size(), 2u);
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsVoices) {
  source->SetClip(oneSecond);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(oneSecond);
  ASSERT_EQ(recorder->voices().size(), 2u);
  // Counted beforehand so that the check is on the difference and does not depend on how many
  // sources the world holds.
  size_t sources = AudioSystem::Current()->sourceCount();
  engine::Destroy(source->gameObject());
  // The checks wait for a step, by which time the destruction has been carried out.
  world.Step();
  EXPECT_TRUE(recorder->voices().empty());
  EXPECT_EQ(AudioSystem::Current()->sourceCount(), sources - 1);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheObjectWakes) {
  // The clip is set after AddComponent, and the play is still expected, so waking must come once
  // the builder has finished; a source woken inside AddComponent would find no clip.
  world.world().resources().RegisterTemplate("Jukebox", [this](engine::Transform* parent) {
    GameObject* root = GameObject::Create("Jukebox", parent);
    auto* music = root->AddComponent<AudioSource>();
    music->SetClip(oneSecond);
    music->SetLoop(true);
    auto* quiet = GameObject::Create("Quiet", root->transform())->AddComponent<AudioSource>();
    quiet->SetClip(tap);
    quiet->SetPlayOnAwake(false);
    return root;
  });
  GameObject* jukebox = engine::Instantiate(engine::Resources::Load<engine::Template>("Jukebox"));
  ASSERT_NE(jukebox, nullptr);
  // Only the root plays. The child has a clip too, but its play-on-awake is off.
  EXPECT_EQ(recorder->played().size(), 1u);
  EXPECT_EQ(recorder->played().back().owner, "Jukebox");
  EXPECT_TRUE(recorder->played().back().params.loop);

  jukebox->SetActive(false);
  jukebox->SetActive(true);  // each enabling plays again
  EXPECT_EQ(recorder->played().size(), 2u);
  // Two starts but one voice, because deactivating the object stopped the first.
  EXPECT_EQ(recorder->Sounding().size(), 1u);
}

TEST_F(AudioSourceTest, MasterVolumeScalesEverything) {
  source->SetVolume(0.5f);
  source->PlayOneShot(oneSecond, 0.5f);
  AudioSystem::Current()->SetMasterVolume(0.5f);
  // Source 0.5 x scale 0.5 x master 0.5 = 0.125, on a voice that was already running when the
  // master changed.
  EXPECT_FLOAT_EQ(recorder->voices().begin()->second.params.gain, 0.125f);
  source->PlayOneShot(oneSecond);
  // A new voice starts with the master applied: 0.5 x 1 x 0.5 = 0.25.
  EXPECT_FLOAT_EQ(recorder->played().back().params.gain, 0.25f);
  AudioSystem::Current()->SetMasterVolume(1.f);
}

TEST_F(AudioSourceTest, InstallingAnotherBackendStopsWhatPlayed) {
  source->SetClip(oneSecond);
  source->SetLoop(true);
  source->Play();
  auto next = std::make_unique<RecordingAudioBackend>();
  // Kept before the move so that the installed recorder can be compared with it and read
  // afterwards.
  RecordingAudioBackend* nextRecorder = next.get();
  AudioSystem& system = AudioSystem::Install(world.world(), std::move(next));
  recorder = nullptr;  // destroyed with the old backend
  EXPECT_EQ(&system, AudioSystem::Current());
  EXPECT_EQ(system.recorder(), nextRecorder);
  // The source must let go of a voice that belonged to the old backend, even though it was
  // looping.
  EXPECT_FALSE(source->isPlaying());
  // A frame on the new backend, so that an id left over from the old one would show up before the
  // next Play.
  world.Step();
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(nextRecorder->played().size(), 1u);
}

TEST(AudioSystemLifetime, SourcesWithoutAnInstalledSystemUseARecordingOne) {
  TestWorld world;
  EXPECT_EQ(AudioSystem::CurrentIfExists(), nullptr);
  // 100 mono samples at 100 Hz make one second, which the 1.1 s of stepping below outlasts.
  auto clip = std::make_shared<AudioClip>("made", 1, 100, std::vector<int16_t>(100, 0));
  auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  EXPECT_EQ(AudioSystem::CurrentIfExists(), nullptr);  // asking does not install
  // Playing is what installs a system; the queries above answer "not playing" and 0 without one.
  source->PlayOneShot(clip);
  ASSERT_NE(AudioSystem::CurrentIfExists(), nullptr);
  RecordingAudioBackend* recorder = AudioSystem::Current()->recorder();
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->played().size(), 1u);
  world.StepSeconds(1.1);
  EXPECT_FALSE(source->isPlaying());

  // The system ends with its world; the next world starts without one.
  world.Restart();
  EXPECT_EQ(AudioSystem::CurrentIfExists(), nullptr);
}

TEST(AudioSystemLifetime, ASourceOutlivedByNothingTearsDownCleanly) {
  // Declared outside the block so that it outlives the world and its use count can be read
  // afterwards. 400 samples in two channels at 100 Hz last 2 s, so both voices are still live when
  // the world goes.
  auto clip = std::make_shared<AudioClip>("made", 2, 100, std::vector<int16_t>(400, 0));
  {
    TestWorld world;
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(clip);
    world.Step(2);
  }
  EXPECT_EQ(AudioSystem::CurrentIfExists(), nullptr);
  EXPECT_EQ(clip.use_count(), 1);  // no voice kept it
}

}  // namespace
