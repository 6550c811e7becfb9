/*
 * Plays the game's music tracks and effects by name from the baked package and checks that each
 * name leads to a real clip. Each test builds its own world on that package, registers audio, and
 * walks a list of names through one AudioManager. A missing clip shows up both in the checks
 * inside the loop and as an "audioclip not found" error in the log, looked for once at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/audio/audio_manager.h"
#include "app/audio/register_audio.h"
#include "data/const.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "tests/support/test_world.h"

namespace {

// Points the world at the baked package, so the clips come from there and not from files a test
// writes.
TestWorld::Options Baked() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  return options;
}

TEST(AudioManagerBakedClips, EveryTrackOfTheGamePlaysAndLoops) {
  TestWorld w(Baked());
  RegisterAudio(w.world());
  AudioManager* manager = AudioManager::Instance();
  for (const char* track : {Const::BGM_MAIN_DEFAULT, Const::BGM_MAIN_HALLOWEEN, Const::BGM_MAIN_CHRISTMAS,
                            Const::BGM_DRESSROOM, Const::BGM_FRIENDTALK, Const::BGM_GACHA}) {
    SCOPED_TRACE(track);
    manager->PlayBgm(track);
    engine::AudioSource* source = manager->bgmSource();
    // Stops here on a missing clip, because the next lines dereference it.
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), track);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    EXPECT_GT(source->clip()->length(), 1.f);
  }
  EXPECT_FALSE(w.Logged(engine::LogType::Error, "audioclip not found"));
}

TEST(AudioManagerBakedClips, EveryEffectOfTheGamePlaysOnce) {
  TestWorld w(Baked());
  RegisterAudio(w.world());
  AudioManager* manager = AudioManager::Instance();
  for (const char* effect : {"sfx_button_tap", Const::SFX_RECEIVE_ITEM, Const::SFX_CAMERA_SHUTTER,
                             "Complete_collect_set_2", "use_money_roll_gacha"}) {
    SCOPED_TRACE(effect);
    manager->PlaySfx(effect);
    // The recorder keeps its plays for the whole test, so a count of exactly 1 relies on no effect
    // being listed twice.
    EXPECT_EQ(engine::AudioSystem::Current()->recorder()->PlaysOf(effect).size(), 1u);
    EXPECT_GT(manager->GetLength(effect), 0.f);
  }
  EXPECT_FALSE(w.Logged(engine::LogType::Error, "audioclip not found"));
}

}  // namespace
