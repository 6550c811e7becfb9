#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

// Fits an orthographic camera to the device's screen, holding either the view's height or
// the reference screen's width in world units.
class CameraResolutionAdaptDevices : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> cam;  // the main camera when not set
  bool fixedWidth = false;
  bool fixedHeight = false;
  engine::Vector2 standardScreen{1080.f, 1920.f};  // pixels
  float standardOrthographicSize = 9.6f;           // standardScreen height / 200

  float WidthScreen() const { return widthScreen; }
  float HightScreen() const { return hightScreen; }
  float PixelPerUnitWorld() const { return pixelPerUnitWorld; }
  // The world x of the view's left and right edges; setting one moves this object so that
  // that edge lies at the value.
  float LeftView() const;
  float RightView() const;
  void SetLeftView(float x);
  void SetRightView(float x);

  // Computes the view from the camera and the screen (run once when the object wakes).
  void Adapt();

  void Awake() override;

 private:
  float widthScreen = 0.f;
  float hightScreen = 0.f;
  float pixelPerUnitWorld = 0.f;
};
