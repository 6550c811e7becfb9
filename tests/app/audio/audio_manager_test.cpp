/*
 * Checks the audio manager against short sound files written for each test and a backend that
 * records what is played. Volumes are static values that can be read or set before the manager
 * exists; the manager carries them to the mixer's decibel parameters and to its sources. Music is
 * one looping track whose clip is released on a change, while effects go through a cache that also
 * remembers missing names. Tests that check volumes loaded at start write the saved values first,
 * then create the manager and step once before reading the mixer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/audio/audio_manager.h"
#include "app/audio/register_audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "tests/engine/audio/wav_file.h"
#include "tests/support/test_world.h"

namespace {

// This is the level of volume 0.001, which serves as the floor because the logarithm of 0 has no
// finite value. The formula takes the natural logarithm; with the usual base 10 the same volume
// would give -60.
constexpr float kSilenceDb = -138.155f;  // 20 × ln(0.001)

// Builds a clip without a file: 0.5 seconds at 8000 samples a second makes 4000 equal samples. The
// clip's own name is separate from the key it is cached under.
std::shared_ptr<engine::AudioClip> CodeClip(const std::string& name, float seconds) {
  return std::make_shared<engine::AudioClip>(name, 1, 8000, std::vector<int16_t>(static_cast<size_t>(seconds * 8000), 100));
}

// A world whose package holds a few music tracks and effects as small WAV files.
class AudioManagerTest : public ::testing::Test {
 protected:
  // The files are written before anything asks for them, in the folders where the manager looks:
  // "hello" as a voice is found as Sounds/Voice/hello. Each tone lasts 2 seconds, which the length
  // checks below rely on.
  AudioManagerTest() {
    for (const char* clip : {"Sounds/Bgm/Baby's Discovery", "Sounds/Bgm/The Happy Frog", "Sounds/Sfx/sfx_button_tap",
                             "Sounds/Sfx/Game reward", "Sounds/Voice/hello"})
      wav_file::Write(w.packagePath() / (std::string(clip) + ".wav"), wav_file::Tone(2.0));
    RegisterAudio(w.world());
  }

  // The first call brings the manager into being, so some tests call it and drop the result just
  // to have it start at that point.
  AudioManager* Manager() { return AudioManager::Instance(); }
  engine::RecordingAudioBackend& Recorder() { return *engine::AudioSystem::Current()->recorder(); }
  // Checks that the parameter was found, because a misspelt name would otherwise read as 0 dB,
  // which is also the level of full volume.
  float Level(const char* parameter) {
    float dB = 0.f;
    EXPECT_TRUE(Manager()->audioMixer()->GetFloat(parameter, dB)) << parameter;
    return dB;
  }
  // Counts matching entries instead of only finding one, so that tests can prove a message was
  // logged once and not repeated.
  int Logs(const std::string& part) {
    int n = 0;
    for (const auto& entry : w.logs()) n += entry.message.find(part) != std::string::npos;
    return n;
  }

  TestWorld w;
};

TEST(AudioManagerLevels, VolumeBecomesTwentyNaturalLogsOfDecibels) {
  struct Case {
    float volume;
    float dB;
  };
  // Volume 0.5 gives 20 × ln(0.5) = -13.863. Volumes from 0.001 down, zero and negative ones
  // included, share the floor.
  const Case cases[] = {{1.f, 0.f}, {0.5f, -13.863f}, {0.1f, -46.052f}, {0.001f, kSilenceDb}, {0.f, kSilenceDb}, {-3.f, kSilenceDb}};
  for (const Case& c : cases) EXPECT_NEAR(AudioManager::PercentToMixerVolume(c.volume), c.dB, 0.01f) << c.volume;
}

TEST_F(AudioManagerTest, SavedVolumesSetTheSourcesAndTheMixerAtStart) {
  struct Case {
    const char* name;
    bool saved;
    float savedValue;
    float volume;
    float dB;
    bool audible;
  };
  // The first two rows hold the same number and differ only in whether a key exists: a missing key
  // means full volume, a saved 0 means silence.
  const Case cases[] = {
      {"nothing saved plays at full volume", false, 0.f, 1.f, 0.f, true},
      {"saved off is silence", true, 0.f, 0.f, kSilenceDb, false},
      {"saved half", true, 0.5f, 0.5f, -13.863f, true},
      {"a saved number above 1 is clamped", true, 7.f, 1.f, 0.f, true},
      {"a saved negative number is clamped", true, -0.25f, 0.f, kSilenceDb, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The manager takes its volumes from the preferences at start, so each row needs a new world,
    // a new registration and its preferences written before Manager() is called. DeleteAll keeps
    // one row's values out of the next.
    w.Restart();
    RegisterAudio(w.world());
    engine::PlayerPrefs::DeleteAll();
    if (c.saved) {
      engine::PlayerPrefs::SetFloat(AudioManager::PREF_BGM_VOLUME, c.savedValue);
      engine::PlayerPrefs::SetFloat(AudioManager::PREF_SFX_VOLUME, c.savedValue);
    }
    AudioManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    w.Step();
    EXPECT_FLOAT_EQ(AudioManager::BgmVolume(), c.volume);
    EXPECT_FLOAT_EQ(AudioManager::SfxVolume(), c.volume);
    EXPECT_NEAR(Level(AudioManager::BGM_PARAMETER), c.dB, 0.01f);
    EXPECT_NEAR(Level(AudioManager::SFX_PARAMETER), c.dB, 0.01f);
    // The music volume is set on the source as well as on the mixer: a saved 0.5 gives a source
    // volume of 0.5 and a mixer level of -13.863 dB.
    EXPECT_FLOAT_EQ(manager->bgmSource()->volume(), c.volume);
    // At the silence level a group's gain must be exactly 0, not merely very small.
    EXPECT_EQ(manager->audioMixer()->FindGroup("Music")->Gain() > 0.f, c.audible);
    EXPECT_EQ(manager->audioMixer()->FindGroup("SFX")->Gain() > 0.f, c.audible);
  }
}

TEST_F(AudioManagerTest, SettersClampToTheUnitRangeAndMinusOneReloadsTheSavedValue) {
  engine::PlayerPrefs::SetFloat(AudioManager::PREF_BGM_VOLUME, 0.25f);
  engine::PlayerPrefs::SetFloat(AudioManager::PREF_SFX_VOLUME, 0.25f);
  engine::PlayerPrefs::SetFloat(AudioManager::PREF_VOICE_VOLUME, 0.25f);
  struct Case {
    float set;
    float expected;
  };
  // Exactly -1 is a request to reload, while any other negative number is clamped: -0.5 gives 0,
  // but -1 gives the saved 0.25. Not-a-number has to end as 0 although it compares false with both
  // ends of the range. The reload row comes after a row that leaves 0 in memory, so 0.25 can only
  // come from the preferences.
  const Case cases[] = {{0.6f, 0.6f}, {1.f, 1.f}, {0.f, 0.f}, {2.f, 1.f}, {-0.5f, 0.f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.f}, {-1.f, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    AudioManager::SetBgmVolume(c.set);
    AudioManager::SetSfxVolume(c.set);
    AudioManager::SetVoiceVolume(c.set);
    EXPECT_FLOAT_EQ(AudioManager::BgmVolume(), c.expected);
    EXPECT_FLOAT_EQ(AudioManager::SfxVolume(), c.expected);
    EXPECT_FLOAT_EQ(AudioManager::VoiceVolume(), c.expected);
  }
}

TEST_F(AudioManagerTest, VolumesAreOnlyWrittenBySave) {
  AudioManager::SetBgmVolume(0.f);
  AudioManager::SetSfxVolume(0.5f);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(AudioManager::PREF_BGM_VOLUME));
  AudioManager::Save();
  // The fallback of -5 can never be a volume, so a key that was not written would show. Save
  // writes all three volumes, including the voice volume nobody set, which is stored as 1.
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(AudioManager::PREF_BGM_VOLUME, -5.f), 0.f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(AudioManager::PREF_SFX_VOLUME, -5.f), 0.5f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(AudioManager::PREF_VOICE_VOLUME, -5.f), 1.f);
}

TEST_F(AudioManagerTest, AVolumeReadBeforeTheManagerExistsStillReachesTheMixer) {
  engine::PlayerPrefs::SetFloat(AudioManager::PREF_BGM_VOLUME, 0.f);
  // This read loads the volume while there is no mixer to receive it. The manager must therefore
  // apply the volume when it starts, even if it is already loaded.
  EXPECT_FLOAT_EQ(AudioManager::BgmVolume(), 0.f);  // a toggle on the first screen reads it
  Manager();
  w.Step();
  EXPECT_NEAR(Level(AudioManager::BGM_PARAMETER), kSilenceDb, 0.01f);
}

TEST_F(AudioManagerTest, MutingForAnAdAndRestoringBringsBackTheSavedVolumes) {
  // Only the effect volume is saved. After the restore the music is therefore at its default of 1,
  // not at the unsaved 0.4, and the effects stay at 0 because the player had switched them off.
  engine::PlayerPrefs::SetFloat(AudioManager::PREF_SFX_VOLUME, 0.f);
  Manager();
  w.Step();
  AudioManager::SetBgmVolume(0.4f);  // changed but never saved
  AudioManager::SetBgmVolume(0.f);
  AudioManager::SetSfxVolume(0.f);
  EXPECT_NEAR(Level(AudioManager::BGM_PARAMETER), kSilenceDb, 0.01f);

  AudioManager::SetBgmVolume(-1.f);
  AudioManager::SetSfxVolume(-1.f);
  // The two calls with -1 bring back the saved values; the mixer and the music source are checked
  // only after InitVolume has applied them.
  Manager()->InitVolume();
  EXPECT_FLOAT_EQ(AudioManager::BgmVolume(), 1.f);
  EXPECT_FLOAT_EQ(AudioManager::SfxVolume(), 0.f);
  EXPECT_NEAR(Level(AudioManager::BGM_PARAMETER), 0.f, 0.01f);
  EXPECT_NEAR(Level(AudioManager::SFX_PARAMETER), kSilenceDb, 0.01f);
  EXPECT_FLOAT_EQ(Manager()->bgmSource()->volume(), 1.f);
}

TEST_F(AudioManagerTest, PlayingTheTrackThatPlaysNeitherReloadsNorRestartsIt) {
  Manager()->PlayBgm("Baby's Discovery");
  // Lets the track run for more than 0.3 seconds, so that a restart would show as a jump back in
  // time.
  w.Step(30);
  auto clip = Manager()->bgmSource()->clip();
  ASSERT_TRUE(clip);
  float time = Manager()->bgmSource()->time();
  EXPECT_GT(time, 0.3f);

  // Asks for the same track by name and then by clip, since either way could start it anew. The
  // recorder must still hold a single play.
  Manager()->PlayBgm("Baby's Discovery");
  Manager()->PlayBgm(clip, 1.f);
  EXPECT_EQ(Manager()->bgmSource()->clip(), clip);
  EXPECT_EQ(Recorder().PlaysOf("Baby's Discovery").size(), 1u);
  EXPECT_GE(Manager()->bgmSource()->time(), time);
  EXPECT_TRUE(Manager()->bgmSource()->isPlaying());
  EXPECT_TRUE(Manager()->bgmSource()->loop());
}

TEST_F(AudioManagerTest, AStoppedTrackOfTheSameNamePlaysAgainWithoutAReload) {
  Manager()->PlayBgm("Baby's Discovery");
  auto clip = Manager()->bgmSource()->clip();
  // With false the stopped track stays on the source. Playing it again finds the same clip but
  // counts as a second play, because the stop ended the first one.
  Manager()->StopBgm(false);
  EXPECT_FALSE(Manager()->bgmSource()->isPlaying());
  Manager()->PlayBgm("Baby's Discovery");
  EXPECT_EQ(Manager()->bgmSource()->clip(), clip);
  EXPECT_TRUE(Manager()->bgmSource()->isPlaying());
  EXPECT_EQ(Recorder().PlaysOf("Baby's Discovery").size(), 2u);
}

TEST_F(AudioManagerTest, ChangingTheTrackReleasesThePreviousOne) {
  Manager()->PlayBgm("Baby's Discovery");
  // A weak pointer, so that the test does not keep the clip alive itself. When it expires, the
  // last owner has let go of the track.
  std::weak_ptr<engine::AudioClip> previous = Manager()->bgmSource()->clip();
  ASSERT_FALSE(previous.expired());
  Manager()->PlayBgm("The Happy Frog");
  EXPECT_TRUE(previous.expired());
  EXPECT_EQ(Recorder().FindSounding("Baby's Discovery"), nullptr);
  EXPECT_NE(Recorder().FindSounding("The Happy Frog"), nullptr);
  EXPECT_EQ(Manager()->bgmSource()->clip()->name(), "The Happy Frog");
}

TEST_F(AudioManagerTest, StopWithClearReleasesTheTrackAndAMissingTrackPlaysNothing) {
  Manager()->PlayBgm("Baby's Discovery");
  std::weak_ptr<engine::AudioClip> track = Manager()->bgmSource()->clip();
  Manager()->StopBgm(true);
  EXPECT_TRUE(track.expired());
  EXPECT_EQ(Manager()->bgmSource()->clip(), nullptr);

  // Asks twice for a track that does not exist. The source stays without a clip, and the second
  // request adds no second log entry.
  Manager()->PlayBgm("No Such Song");
  Manager()->PlayBgm("No Such Song");
  EXPECT_EQ(Manager()->bgmSource()->clip(), nullptr);
  EXPECT_EQ(Logs("audioclip not found Sounds/Bgm/No Such Song"), 1);
}

TEST_F(AudioManagerTest, PauseHoldsTheMusicAndResumesTheSameVoice) {
  Manager()->PlayBgm("Baby's Discovery");
  // The voice id tells a pause from a stop and a new start: only a voice that was held can come
  // back under the same id.
  engine::VoiceId voice = Manager()->bgmSource()->voice();
  Manager()->SetPauseBgm(true);
  EXPECT_TRUE(Manager()->pauseBgm());
  EXPECT_FALSE(Manager()->bgmSource()->isPlaying());
  w.Step(5);
  Manager()->SetPauseBgm(false);
  EXPECT_TRUE(Manager()->bgmSource()->isPlaying());
  EXPECT_EQ(Manager()->bgmSource()->voice(), voice);
}

TEST_F(AudioManagerTest, EmptyListsPlayNothing) {
  // The typed empty vectors choose between the two list overloads, by name and by clip. Both have
  // to return before picking an entry, as an empty list has none.
  Manager()->PlaySfx(std::vector<std::string>{});
  Manager()->PlaySfx(std::vector<std::shared_ptr<engine::AudioClip>>{});
  EXPECT_TRUE(Recorder().played().empty());
  EXPECT_FALSE(w.Logged(engine::LogType::Error, ""));
}

TEST_F(AudioManagerTest, AListPlaysOneOfItsNamesOnce) {
  // A fixed seed makes the picks repeatable. The test checks only the sum of both names, since any
  // split of the six calls is valid, and the total shows that no call played more than one sound.
  engine::Random::InitState(7);
  const std::vector<std::string> names = {"sfx_button_tap", "Game reward"};
  for (int i = 0; i < 6; ++i) Manager()->PlaySfx(names);
  size_t plays = Recorder().PlaysOf("sfx_button_tap").size() + Recorder().PlaysOf("Game reward").size();
  EXPECT_EQ(plays, 6u);
  EXPECT_EQ(Recorder().played().size(), 6u);
}

TEST_F(AudioManagerTest, AMissingEffectIsLoggedOnceAndRemembered) {
  // Three requests look for the same missing file but log it once, because the failed lookup is
  // kept as a cache entry. IsCached is therefore true for a name without a sound, and a length of
  // 0 does not tell a missing file from a name never asked for.
  Manager()->PlaySfx("nope");
  Manager()->PlaySfx("nope");
  Manager()->CacheSfx("nope");
  EXPECT_EQ(Logs("audioclip not found Sounds/Sfx/nope"), 1);
  EXPECT_TRUE(Manager()->IsCached("nope"));
  EXPECT_FLOAT_EQ(Manager()->GetLength("nope"), 0.f);
  EXPECT_FLOAT_EQ(Manager()->GetLength("never asked for"), 0.f);
  EXPECT_TRUE(Recorder().played().empty());
}

TEST_F(AudioManagerTest, EffectsPlayAsOneShotsThroughTheEffectGroup) {
  Manager()->PlayButtonTapSfx();
  Manager()->PlaySfx("Game reward");
  auto taps = Recorder().PlaysOf("sfx_button_tap");
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_TRUE(taps[0]->oneShot);
  EXPECT_FLOAT_EQ(taps[0]->params.gain, 1.f);
  // Both effects went through the same source as one-shots, so the second did not have to replace
  // the first.
  EXPECT_EQ(Manager()->sfxSource()->oneShotCount(), 2u);
  EXPECT_NEAR(Manager()->GetLength("Game reward"), 2.f, 0.01f);
}

TEST_F(AudioManagerTest, EffectsSwitchedOffAreSilent) {
  Manager();
  w.Step();
  AudioManager::SetSfxVolume(0.f);
  Manager()->PlayButtonTapSfx();
  // Sends the current gains to the recorder without stepping the world. The effect is still
  // started at volume 0, so a sounding voice must be found, and its gain is what makes it silent.
  engine::AudioSystem::Current()->PushVoices();
  auto sounding = Recorder().FindSounding("sfx_button_tap");
  ASSERT_NE(sounding, nullptr);
  EXPECT_FLOAT_EQ(sounding->params.gain, 0.f);
}

TEST_F(AudioManagerTest, ALoopingEffectBecomesTheSourcesClip) {
  // The last argument asks for a loop. A looping effect is set as the source's own clip instead of
  // played as a one-shot, and StopSfx ends it.
  Manager()->PlaySfx("Game reward", 1.f, false, true);
  engine::AudioSource* source = Manager()->sfxSource();
  ASSERT_TRUE(source->clip());
  EXPECT_EQ(source->clip()->name(), "Game reward");
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->isPlaying());
  Manager()->StopSfx();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioManagerTest, ClipsMadeInCodeAreCachedUnderAFreeNameOnly) {
  // The name is taken by the first clip, so the second is ignored and the length stays 0.5 instead
  // of 3. The recorder lists plays under the clip's own name, hence "first" and not "jingle".
  Manager()->CacheClip(CodeClip("first", 0.5f), "jingle");
  Manager()->CacheClip(CodeClip("second", 3.f), "jingle");
  EXPECT_FLOAT_EQ(Manager()->GetLength("jingle"), 0.5f);
  Manager()->PlaySfx("jingle");
  EXPECT_EQ(Recorder().PlaysOf("first").size(), 1u);

  Manager()->ClearCacheClip("jingle", true);
  EXPECT_FALSE(Manager()->IsCached("jingle"));
}

TEST_F(AudioManagerTest, ClearingTheCacheReleasesLoadedClips) {
  Manager()->CacheSfx(std::vector<std::string>{"sfx_button_tap", "Game reward"});
  // The pointer returned by Load is gone after this statement, so the clip is alive at the next
  // check only because it has another owner. Clearing the name with true must then release it.
  std::weak_ptr<engine::AudioClip> tap = engine::Resources::Load<engine::AudioClip>("Sounds/Sfx/sfx_button_tap");
  ASSERT_FALSE(tap.expired());
  Manager()->ClearCacheClip("sfx_button_tap", true);
  EXPECT_TRUE(tap.expired());
  // Without arguments the call empties the whole cache, including the effect that was not cleared
  // by name.
  Manager()->ClearCacheClip();
  EXPECT_FALSE(Manager()->IsCached("Game reward"));
}

TEST_F(AudioManagerTest, VoicesPlayAtTheVoiceVolumeAndAnswerTheirLength) {
  AudioManager::SetVoiceVolume(0.5f);
  // The answer is the clip's length of 2 seconds. The source plays at the voice volume times the
  // argument, 0.5 × 0.5 = 0.25, and a null clip answers 0 and plays nothing.
  EXPECT_NEAR(Manager()->PlayVoice("hello", 0.5f), 2.f, 0.01f);
  EXPECT_FLOAT_EQ(Manager()->voiceSource()->volume(), 0.25f);
  EXPECT_EQ(Recorder().PlaysOf("hello").size(), 1u);
  EXPECT_FLOAT_EQ(Manager()->PlayVoice(std::shared_ptr<engine::AudioClip>{}), 0.f);
  Manager()->SetVoicePitch(1.5f);
  EXPECT_FLOAT_EQ(Manager()->voiceSource()->pitch(), 1.5f);
}

TEST_F(AudioManagerTest, ASecondManagerDestroysItselfAndKeepsTheFirst) {
  AudioManager* first = Manager();
  first->PlayBgm("Baby's Discovery");
  // Makes the second manager from the manager's own template. After one step it must be gone, with
  // the first still the instance and its music still playing, so the copy may not touch shared
  // state on its way out.
  engine::GameObject* copy = engine::Instantiate(engine::Resources::Load<engine::Template>(AudioManager::kTemplate));
  ASSERT_NE(copy, nullptr);
  w.Step();
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_EQ(engine::FindObjectsOfType<AudioManager>(true).size(), 1u);
  EXPECT_TRUE(first->bgmSource()->isPlaying());
}

TEST_F(AudioManagerTest, TheManagerSurvivesASceneLoad) {
  // The scene's builder is empty, so nothing in it could create another manager. Finding the same
  // pointer with its music playing means that the first one was carried over.
  engine::SceneManager::RegisterScene("Other", [](engine::Scene) {});
  AudioManager* manager = Manager();
  manager->PlayBgm("Baby's Discovery");
  engine::SceneManager::LoadScene("Other");
  w.Step(2);
  EXPECT_EQ(AudioManager::Instance(), manager);
  EXPECT_TRUE(manager->bgmSource()->isPlaying());
}

}  // namespace
