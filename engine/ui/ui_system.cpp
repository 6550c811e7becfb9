/*
 * Connects the event system and the canvases' layout to the world's frame.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine {

void UiSystem::Install(World& world) {
  EventSystem::Install(world);
  world.AddFrameHook(FramePhase::Render, [] { Canvas::PrepareAllOnce(true); });
}

}  // namespace engine
