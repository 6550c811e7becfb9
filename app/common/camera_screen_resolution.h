#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

// Keeps an orthographic camera showing the width (or height) of a reference aspect ratio,
// moving the camera so that the kept edge stays where it was.
class CameraScreenResolution : public engine::Behaviour {
 public:
  engine::Vector2 referenceAspectRatio{9.f, 16.f};
  float referenceOrthographicSize = 6.4f;
  bool maintainWidth = true;
  // With maintainWidth: screens wider than the reference keep the reference size.
  bool onlyScaleThinnerScreen = false;
  // Multiplier of the position correction; 0 keeps the camera where it started.
  int adaptPosition = 1;
  bool updatePerFrame = false;
  engine::Ref<engine::Camera> m_Camera;  // the main camera when not set
  // (sender, new orthographic size), after every update.
  engine::Event<CameraScreenResolution*, float> onChangeOrthographicSize;

  float ReferenceAspectRatio() const;
  float defaultWidth() const { return m_defaultWidth; }
  float defaultHeight() const { return m_defaultHeight; }
  engine::Vector3 CameraPos() const { return m_cameraPos; }

  void UpdatePosAndSize();
  float GetScaleRatio() const;
  float GetAdaptDelta() const;
  float GetOrthographicSize() const;

  void Awake() override;
  void Update() override;

 private:
  engine::Camera* TheCamera() const;
  float Aspect() const;

  float m_defaultWidth = 0.f;
  float m_defaultHeight = 0.f;
  engine::Vector3 m_cameraPos;
};

// Scales its object with the camera's fit, and lifts it by the camera's position correction,
// when it starts.
class KeepScale : public engine::Behaviour {
 public:
  engine::Ref<CameraScreenResolution> cameraScreenResolution;

  void Start() override;
};
