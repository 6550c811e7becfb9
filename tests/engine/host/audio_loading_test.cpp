#include <link.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/deferred_audio_backend.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/host/engine_systems.h"
#include "tests/support/test_world.h"

namespace {

// True when a shared library whose file name holds `part` is mapped into this process.
bool Loaded(const std::string& part) {
  struct Search {
    const std::string* part;
    bool found = false;
  } search{&part};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name != nullptr && std::string(info->dlpi_name).find(*s->part) != std::string::npos) s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

void PlayFor(TestWorld& world, double seconds) {
  auto clip = std::make_shared<engine::AudioClip>("beep", 1, 8000, std::vector<int16_t>(800, 1000));
  auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
  source->SetClip(clip);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(clip);
  world.StepSeconds(seconds);
}

// The mixer and its codec libraries cost start-up time, so only a window run that plays a
// sound loads them. This is the only test of this program that may load the mixer, so what
// it sees before that is what every other run sees.
TEST(EngineSystemsAudio, TheMixerIsLoadedOnlyOnceAWindowRunPlaysSound) {
  ASSERT_TRUE(Loaded("libSDL2-2.0")) << "the search sees the program's own libraries";
  EXPECT_FALSE(Loaded("SDL2_mixer")) << "nothing links the mixer";
  {
    TestWorld world;
    engine::EngineSystems systems(world.world(), {.realAudio = false});
    PlayFor(world, 0.2);
    ASSERT_NE(engine::AudioSystem::Current()->recorder(), nullptr);
    EXPECT_FALSE(engine::AudioSystem::Current()->recorder()->played().empty());
    EXPECT_FALSE(Loaded("SDL2_mixer")) << "a recording run plays without the mixer";
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TestWorld world;
  engine::EngineSystems systems(world.world(), {.realAudio = true});
  world.Step(10);
  EXPECT_FALSE(Loaded("SDL2_mixer")) << "a window run that plays nothing does not load it";
  PlayFor(world, 0.1);
  auto* deferred = dynamic_cast<engine::DeferredAudioBackend*>(&engine::AudioSystem::Current()->backend());
  ASSERT_NE(deferred, nullptr);
  if (deferred->silent()) GTEST_SKIP() << "no SDL_mixer or no audio here";
  EXPECT_TRUE(Loaded("SDL2_mixer"));
}

}  // namespace
