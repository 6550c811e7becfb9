#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

// Gives a canvas its world camera when it starts: `cam`, or the main camera when not set.
class SetCameraWorldSpaceUi : public engine::Behaviour {
 public:
  engine::Ref<engine::Canvas> canvas;  // the canvas on this object when not set
  engine::Ref<engine::Camera> cam;

  void Start() override;
};

// Gives the canvas on its object the navigation's UI camera when it starts.
class ChangeCanvasUiCamera : public engine::Behaviour {
 public:
  void Start() override;
};
