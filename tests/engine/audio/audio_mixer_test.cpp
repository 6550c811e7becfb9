/*
 * Checks how volumes in decibels turn into the linear gain a voice is played at, and the ways a
 * mixer's tree of groups can be built. A group's gain is its own level times that of each parent
 * up to the master, so a level set anywhere on the path shows in the groups below it. Exposed
 * parameters are names that set a group's level through the mixer, without the caller holding the
 * group. Mixers come from code, from a ready-made default, from JSON text or from a resource file,
 * and refused input is checked through the log as well as the return value.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/resources.h"
#include "tests/engine/audio/wav_file.h"
#include "tests/support/test_world.h"

namespace {

using engine::AudioMixer;
using engine::AudioMixerGroup;
using engine::LogType;

TEST(AudioMixerGain, DecibelsToLinearWithTheSilenceFloor) {
  // Gain is 10^(dB / 20), so -20 dB gives 0.1 and +6.0206 dB gives 2. From -80 dB down the result
  // is exactly 0: -79.9 dB still gives about 0.0001, and the next step is silence.
  const std::pair<float, float> cases[] = {
      {0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {6.0206f, 2.f}, {-79.9f, 1.0116e-4f},
      {-80.f, 0.f}, {-138.155f, 0.f}, {-INFINITY, 0.f},
  };
  for (const auto& [dB, gain] : cases) {
    SCOPED_TRACE(dB);
    // The tolerance is a thousandth of the expected gain plus 1e-7, which leaves the zero rows a
    // little room. For -79.9 dB it is about 2e-7, tight enough to tell that gain from 0.
    EXPECT_NEAR(AudioMixerGroup::DbToGain(dB), gain, gain * 1e-3f + 1e-7f);
  }
}

TEST(AudioMixerGain, AGroupMultipliesItsParentsAndAnySilentAncestorSilences) {
  auto mixer = AudioMixer::Create();
  auto music = mixer->AddGroup("Music");
  auto stems = mixer->AddGroup("Stems", "Music");
  // Fatal, because the lines below dereference both groups.
  ASSERT_TRUE(music && stems);
  EXPECT_EQ(stems->parent(), music.get());
  EXPECT_EQ(music->parent(), mixer->master().get());
  EXPECT_FLOAT_EQ(stems->Gain(), 1.f);

  mixer->master()->SetVolumeDb(-6.0206f);
  music->SetVolumeDb(-6.0206f);
  stems->SetVolumeDb(-20.f);
  // Master and Music each halve the signal, 0.5 x 0.5 = 0.25, and the 0.1 of Stems brings its own
  // gain to 0.025.
  EXPECT_NEAR(music->Gain(), 0.25f, 1e-4f);
  EXPECT_NEAR(stems->Gain(), 0.025f, 1e-5f);

  // +20 dB is a factor of 10, but ten times nothing is still nothing: a loud child cannot lift
  // itself out of a silent parent. The zero is exact, so it is compared without a tolerance.
  mixer->master()->SetVolumeDb(-80.f);
  stems->SetVolumeDb(20.f);
  EXPECT_EQ(stems->Gain(), 0.f);
}

TEST(AudioMixerParameters, ExposedParametersDriveGroupLevels) {
  auto mixer = AudioMixer::Create("Main");
  mixer->AddGroup("Music");
  ASSERT_TRUE(mixer->ExposeParameter("BGM", "Music"));
  // Starts at 1 so that reading 0 shows GetFloat wrote the value.
  float dB = 1.f;
  EXPECT_TRUE(mixer->GetFloat("BGM", dB));
  EXPECT_EQ(dB, 0.f);

  EXPECT_TRUE(mixer->SetFloat("BGM", -138.155f));
  EXPECT_TRUE(mixer->GetFloat("BGM", dB));
  EXPECT_FLOAT_EQ(dB, -138.155f);  // kept as set, not clamped to the floor
  EXPECT_EQ(mixer->FindGroup("Music")->Gain(), 0.f);

  // NaN is refused and the level set before it stays.
  EXPECT_FALSE(mixer->SetFloat("BGM", NAN));
  EXPECT_TRUE(mixer->GetFloat("BGM", dB));
  EXPECT_FLOAT_EQ(dB, -138.155f);

  // A failed lookup must leave the caller's variable as it was.
  float untouched = 7.f;
  EXPECT_FALSE(mixer->SetFloat("Unknown", -3.f));
  EXPECT_FALSE(mixer->GetFloat("Unknown", untouched));
  EXPECT_EQ(untouched, 7.f);

  // Clearing drops the set value and goes back to the level the group had before, 0 dB here,
  // rather than removing the parameter.
  EXPECT_TRUE(mixer->ClearFloat("BGM"));
  EXPECT_TRUE(mixer->GetFloat("BGM", dB));
  EXPECT_EQ(dB, 0.f);
}

TEST(AudioMixerParameters, DefaultMixerHasMusicAndEffectsUnderMaster) {
  auto mixer = AudioMixer::CreateDefault();
  for (const char* group : {"Master", "Music", "SFX"}) EXPECT_NE(mixer->FindGroup(group), nullptr) << group;
  EXPECT_EQ(mixer->FindGroup("Music")->parent(), mixer->master().get());
  EXPECT_EQ(mixer->FindGroup("SFX")->parent(), mixer->master().get());
  ASSERT_TRUE(mixer->SetFloat("MusicVolume", -6.0206f));
  ASSERT_TRUE(mixer->SetFloat("SFXVolume", -80.f));
  ASSERT_TRUE(mixer->SetFloat("MasterVolume", -6.0206f));
  // Music at 0.5 under Master at 0.5. SFX stays at exactly 0, since its own level is at the floor.
  EXPECT_NEAR(mixer->FindGroup("Music")->Gain(), 0.25f, 1e-4f);
  EXPECT_EQ(mixer->FindGroup("SFX")->Gain(), 0.f);
}

TEST(AudioMixerParameters, BadGroupsAreRefusedAndLogged) {
  TestWorld world;
  auto mixer = AudioMixer::Create("Main");
  EXPECT_NE(mixer->AddGroup("Music"), nullptr);
  // Names are unique within a mixer, and Master is taken from the moment the mixer is created. A
  // parent has to exist before its child is added.
  EXPECT_EQ(mixer->AddGroup("Music"), nullptr);
  EXPECT_EQ(mixer->AddGroup("Master"), nullptr);
  EXPECT_EQ(mixer->AddGroup("Voice", "Nowhere"), nullptr);
  EXPECT_FALSE(mixer->ExposeParameter("VoiceVolume", "Voice"));
  // Master and Music only: a refused call adds nothing.
  EXPECT_EQ(mixer->groups().size(), 2u);
  EXPECT_TRUE(world.Logged(LogType::Error, "'Music' exists already"));
  EXPECT_TRUE(world.Logged(LogType::Error, "unknown parent 'Nowhere'"));
  EXPECT_TRUE(world.Logged(LogType::Error, "no group 'Voice'"));
}

TEST(AudioMixerParameters, AGroupKeepsItsMixerAlive) {
  std::shared_ptr<AudioMixerGroup> music;
  {
    auto mixer = AudioMixer::CreateDefault();
    music = mixer->FindGroup("Music");
    mixer->SetFloat("MasterVolume", -6.0206f);
  }
  // The only pointer left is to the group, yet its mixer must still be reachable. The gain of 0.5
  // comes wholly from Master, so the parent has to survive too, not just the group.
  ASSERT_NE(music->audioMixer(), nullptr);
  EXPECT_EQ(music->audioMixer()->name(), "Default");
  EXPECT_NEAR(music->Gain(), 0.5f, 1e-4f);
}

TEST(AudioMixerFile, JsonBuildsGroupsAndExposedParameters) {
  TestWorld world;
  // Six entries give four groups. The Master entry sets the level of the existing group instead of
  // adding a second, the nameless entry and the one with a missing parent are dropped, and a
  // volume that is not a number leaves SFX in place at 0 dB.
  auto mixer = AudioMixer::FromJson("Main", R"({
    "groups": [
      {"name": "Master", "volume": -6.0206},
      {"name": "Music"},
      {"name": "Jingles", "parent": "Music", "volume": -20},
      {"parent": "Music"},
      {"name": "Orphan", "parent": "Missing"},
      {"name": "SFX", "volume": "loud"}
    ],
    "exposed": {"BGM": "Music", "SFX": "SFX", "Nope": "Missing", "Odd": 3}
  })");
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->name(), "Main");
  EXPECT_EQ(mixer->groups().size(), 4u);  // Master, Music, Jingles, SFX
  // Master 0.5 x Music 1 x Jingles 0.1 = 0.05.
  EXPECT_NEAR(mixer->FindGroup("Jingles")->Gain(), 0.05f, 1e-4f);
  EXPECT_EQ(mixer->FindGroup("SFX")->volumeDb(), 0.f);
  EXPECT_TRUE(mixer->HasParameter("BGM"));
  EXPECT_TRUE(mixer->HasParameter("SFX"));
  EXPECT_FALSE(mixer->HasParameter("Nope"));
  EXPECT_FALSE(mixer->HasParameter("Odd"));
  EXPECT_TRUE(world.Logged(LogType::Error, "group without a name"));
  EXPECT_TRUE(world.Logged(LogType::Error, "exposes 'Odd' without a group name"));

  // The authored level is what ClearFloat goes back to.
  mixer->SetFloat("BGM", -80.f);
  // Music was given no volume, so it returns to 0 dB and the 0.5 below is Master's alone.
  mixer->ClearFloat("BGM");
  EXPECT_NEAR(mixer->FindGroup("Music")->Gain(), 0.5f, 1e-4f);

  // Well-formed JSON that is not an object is refused just like text that does not parse.
  EXPECT_EQ(AudioMixer::FromJson("Broken", "[1, 2]"), nullptr);
  EXPECT_EQ(AudioMixer::FromJson("Broken", "{not json"), nullptr);
  EXPECT_TRUE(world.Logged(LogType::Error, "'Broken' is not a JSON object"));
}

TEST(AudioMixerFile, LoadsAsAResource) {
  TestWorld world;
  // The resource is loaded by its path without the extension, and the mixer takes its name from
  // the last part of that path.
  wav_file::Write(world.packagePath() / "Audio/Main.mixer", R"({"groups": [{"name": "Music"}], "exposed": {"BGM": "Music"}})");
  auto mixer = engine::Resources::Load<AudioMixer>("Audio/Main");
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->name(), "Main");
  EXPECT_TRUE(mixer->SetFloat("BGM", -3.f));
  // Both loads give the same object, so a level set through one pointer is heard by whoever else
  // loaded the mixer.
  EXPECT_EQ(engine::Resources::Load<AudioMixer>("Audio/Main"), mixer);
}

}  // namespace
