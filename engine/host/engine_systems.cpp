#include "engine/host/engine_systems.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics2d/pointer_events_2d.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"

namespace engine {

EngineSystems::EngineSystems(World& world, Options options) {
  m_input = InputSystem::Install(world);
  UiSystem::Install(world);
  m_pointerEvents = std::make_unique<PointerEvents2D>(*m_input);
  TweenManager::Install(world);
  std::unique_ptr<IAudioBackend> audio;
  if (options.realAudio) audio = SdlMixerBackend::OpenOnFirstSound({});
  AudioSystem::Install(world, std::move(audio));
}

// Members go in reverse order, so the pointer events end before the input system they were built
// on.
EngineSystems::~EngineSystems() = default;

}  // namespace engine
