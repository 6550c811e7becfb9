/*
 * Places an object at a fraction of the screen once, in Start, through the main camera. Later
 * resizes or camera moves do not reposition it.
 */
#include "app/common/position_relative_to_screen.h"

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

void PositionRelativeToScreen::Start() {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    engine::Debug::LogWarning("PositionRelativeToScreen: no main camera");
    return;
  }
  // On a 1080 x 1920 screen, (0.5, 0.25) becomes pixel (540, 480); z is passed on unscaled.
  const engine::Vector3 screenPoint{relativePosRatio.x * static_cast<float>(engine::Screen::width()),
                                    relativePosRatio.y * static_cast<float>(engine::Screen::height()),
                                    relativePosRatio.z};
  const engine::Vector3 world = camera->ScreenToWorldPoint(screenPoint);
  engine::Vector3 position = transform()->position();
  position.x = world.x;
  position.y = world.y;
  transform()->SetPosition(position);
}
