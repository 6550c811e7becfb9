#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// An orthographic camera. Screen points are in pixels of its target with the origin at the
// bottom-left (y up), as pointer positions are; viewport points are 0..1 over its rect.
class Camera : public Behaviour {
 public:
  Camera();
  ~Camera() override;

  float orthographicSize = 9.6f;  // half the view height in world units
  Rect rect{0, 0, 1, 1};          // normalised viewport
  int cullingMask = ~0;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  float depth = 0;                // cameras draw in rising depth
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  std::shared_ptr<RenderTexture> targetTexture;

  // Width / height of the viewport on its target.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  Rect pixelRect() const;

  // Size in pixels of what the camera draws into: its target texture, else the screen.
  int targetWidth() const;
  int targetHeight() const;
  // World points to pixels of the target, origin top-left (y down), as the backend draws.
  Transform::Affine WorldToTargetPixels() const;
  // The world rectangle the camera sees (an axis-aligned box around it when rotated).
  Rect WorldViewRect() const;

  // Draws now into the target (the screen when none), whether or not the camera is enabled.
  void Render();

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;  // z: distance in front of the camera
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;

  // The first enabled camera tagged "MainCamera".
  static Camera* main();
  // Enabled cameras, in depth order.
  static std::vector<Camera*> allCameras();

  uint64_t creationOrder() const { return m_creationOrder; }
  // Every camera alive in the process, enabled or not, in creation order.
  static const std::vector<Camera*>& AllLive();

 private:
  struct View {
    Rect pixelRect;
    float unitsToPixels;
    Vector3 position;
    float cosine, sine;
  };
  View CurrentView() const;
  uint64_t m_creationOrder;
};

}  // namespace engine
