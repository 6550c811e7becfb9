/*
 * Passes one world to the registrations of the loading overlays, the transition scene and the busy
 * indicator's scene.
 */
#include "app/loading/loading_content.h"

#include "app/loading/loading_controller.h"
#include "app/loading/loading_overlays.h"
#include "app/loading/scene_loading_controller.h"

void RegisterLoadingContent(engine::World& world) {
  RegisterLoadingOverlays(world);
  RegisterSceneLoadingScene(world);
  RegisterLoadingScene(world);
}
