/*
 * Drives on-screen audio switches and a click sound through a small scene, and checks what reaches
 * the saved preferences, the live volumes and the recorded playback. The fixture puts a tap clip
 * in the test package and registers audio. Each test then shows the scene through Show, flips a
 * toggle or clicks the button, and reads the result from PlayerPrefs, from AudioManager or from
 * the recording backend. Any preferences a test wants at start-up have to be in place before Show,
 * because the toggles take their first state from them.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/audio/audio_manager.h"
#include "app/audio/audio_toggle.h"
#include "app/audio/button_audio.h"
#include "app/audio/register_audio.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "tests/engine/audio/wav_file.h"
#include "tests/support/test_world.h"

namespace {

struct Controls {
  bool saveOnChangeValue = true;
};

// A scene with a music toggle, an effects toggle and a button with the tap sound.
void RegisterControls(Controls controls) {
  // The options are captured by value, since the builder runs later, inside LoadScene, when the
  // parameter of this function is gone.
  engine::SceneManager::RegisterScene("Controls", [controls](engine::Scene) {
    engine::GameObject* root = engine::GameObject::Create("Root");
    // The first pass builds "Music" and the second "Sound". Each toggle controls exactly one of
    // the two volumes, so a test can tell which one a switch has moved.
    for (bool music : {true, false}) {
      engine::GameObject* object = engine::GameObject::Create(music ? "Music" : "Sound", root->transform());
      object->AddComponent<engine::Toggle>();
      auto* toggle = object->AddComponent<AudioToggle>();
      toggle->isControlBgm = music;
      toggle->isControlSfx = !music;
      toggle->saveOnChangeValue = controls.saveOnChangeValue;
    }
    engine::GameObject* button = engine::GameObject::Create("Tap", root->transform());
    button->AddComponent<engine::Button>();
    button->AddComponent<ButtonAudio>();
  });
}

class AudioToggleTest : public ::testing::Test {
 protected:
  AudioToggleTest() {
    // The clip file is written before RegisterAudio and before a scene is shown, so the tap sound
    // can be found when the button asks for it.
    wav_file::Write(w.packagePath() / "Sounds/Sfx/sfx_button_tap.wav", wav_file::Tone(0.3));
    RegisterAudio(w.world());
  }

  // Two frames run after the load, so the toggles have taken their state from the volumes before a
  // test reads or flips them.
  void Show(Controls controls = {}) {
    RegisterControls(controls);
    engine::SceneManager::LoadScene("Controls");
    w.Step(2);
  }
  engine::Toggle* Toggle(const std::string& name) { return w.Find("Controls/Root/" + name)->GetComponent<engine::Toggle>(); }

  TestWorld w;
};

TEST_F(AudioToggleTest, ShowingTheTogglesReflectsTheVolumesAndWritesNothing) {
  // The two volumes are stored only when saved is true. The first row therefore expects both
  // toggles on although its volumes read 0: those zeros never reach the preferences.
  struct Case {
    const char* name;
    bool saved;
    float music, sound;
    bool musicOn, soundOn;
  };
  const Case cases[] = {
      {"nothing saved shows both on", false, 0.f, 0.f, true, true},
      {"music saved off", true, 0.f, 1.f, false, true},
      {"sound saved off", true, 1.f, 0.f, true, false},
      {"a low volume counts as on", true, 0.2f, 0.01f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The restart replaces the world the fixture registered audio in, so the registration is
    // repeated. Deleting the preferences keeps one row's volumes from leaking into the next.
    w.Restart();
    RegisterAudio(w.world());
    engine::PlayerPrefs::DeleteAll();
    if (c.saved) {
      engine::PlayerPrefs::SetFloat(AudioManager::PREF_BGM_VOLUME, c.music);
      engine::PlayerPrefs::SetFloat(AudioManager::PREF_SFX_VOLUME, c.sound);
    }
    Show();
    EXPECT_EQ(Toggle("Music")->isOn(), c.musicOn);
    EXPECT_EQ(Toggle("Sound")->isOn(), c.soundOn);
    // Showing a toggle must not store a default: the music key exists afterwards only if the row
    // wrote it. The voice key is written by no row, so it must be absent in each.
    EXPECT_EQ(engine::PlayerPrefs::HasKey(AudioManager::PREF_BGM_VOLUME), c.saved);
    EXPECT_EQ(engine::PlayerPrefs::HasKey(AudioManager::PREF_VOICE_VOLUME), false);
    if (c.saved) {
      EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(AudioManager::PREF_BGM_VOLUME), c.music);
    }
  }
}

TEST_F(AudioToggleTest, SwitchingMusicOffSavesAndSilencesAtOnce) {
  AudioManager* manager = AudioManager::Instance();
  Show();
  Toggle("Music")->SetIsOn(false);
  // The fallback of -5 tells a stored 0 from a missing key. Had the switch saved nothing, the read
  // would give -5 and fail.
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(AudioManager::PREF_BGM_VOLUME, -5.f), 0.f);
  EXPECT_FLOAT_EQ(AudioManager::BgmVolume(), 0.f);
  EXPECT_FLOAT_EQ(manager->bgmSource()->volume(), 0.f);
  float dB = 0.f;
  ASSERT_TRUE(manager->audioMixer()->GetFloat(AudioManager::BGM_PARAMETER, dB));
  // Volume 0 becomes a finite decibel value in the mixer, and full volume, checked further down,
  // becomes 0 dB.
  EXPECT_NEAR(dB, -138.155f, 0.01f);
  EXPECT_FLOAT_EQ(AudioManager::SfxVolume(), 1.f);

  Toggle("Music")->SetIsOn(true);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(AudioManager::PREF_BGM_VOLUME, -5.f), 1.f);
  ASSERT_TRUE(manager->audioMixer()->GetFloat(AudioManager::BGM_PARAMETER, dB));
  EXPECT_NEAR(dB, 0.f, 0.01f);
}

TEST_F(AudioToggleTest, SwitchingSoundOffSilencesTheTapSound) {
  Show();
  Toggle("Sound")->SetIsOn(false);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(AudioManager::PREF_SFX_VOLUME, -5.f), 0.f);
  w.Find("Controls/Root/Tap")->GetComponent<engine::Button>()->Click();
  // No frame runs after the click, so the voices are pushed by hand before the recorder is asked
  // for them.
  engine::AudioSystem::Current()->PushVoices();
  auto* tap = engine::AudioSystem::Current()->recorder()->FindSounding("sfx_button_tap");
  ASSERT_NE(tap, nullptr);
  // The sound is still started when effects are off. It is silenced by a gain of 0 and not by
  // skipping the play, which is why the lookup above must succeed.
  EXPECT_FLOAT_EQ(tap->params.gain, 0.f);
}

TEST_F(AudioToggleTest, WithoutSaveOnChangeTheVolumeChangesButIsNotWritten) {
  Show({.saveOnChangeValue = false});
  Toggle("Sound")->SetIsOn(false);
  // The live volume and the stored one are separate: the switch takes effect for this run, yet no
  // key appears.
  EXPECT_FLOAT_EQ(AudioManager::SfxVolume(), 0.f);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(AudioManager::PREF_SFX_VOLUME));
}

TEST_F(AudioToggleTest, AButtonWithButtonAudioPlaysTheTapSoundOnEachClick) {
  Show();
  auto* button = w.Find("Controls/Root/Tap")->GetComponent<engine::Button>();
  button->Click();
  button->Click();
  // Both clicks fall in the same frame and must still give two plays, neither merged nor cut off
  // by the other.
  auto taps = engine::AudioSystem::Current()->recorder()->PlaysOf("sfx_button_tap");
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_TRUE(taps[0]->oneShot);
  // This test never asks for the manager itself, and InstanceIfExists does not count as asking, so
  // the manager must have come from the setup or the clicks.
  EXPECT_NE(AudioManager::InstanceIfExists(), nullptr);
}

}  // namespace
