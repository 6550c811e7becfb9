/*
 * Fits an orthographic camera to the device's aspect ratio. Awake records the camera's starting
 * position and the reference half-width and half-height, and UpdatePosAndSize derives size and
 * position from them, once or every frame. KeepScale reads the same figures when it starts, so it
 * needs that Awake to have run first.
 */
#include "app/common/camera_screen_resolution.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

engine::Camera* CameraScreenResolution::TheCamera() const {
  return m_Camera.Get() != nullptr ? m_Camera.Get() : engine::Camera::main();
}

// Falls back to the reference ratio when there is no camera or its aspect is not positive, which
// makes the scale ratio 1.
float CameraScreenResolution::Aspect() const {
  const engine::Camera* camera = TheCamera();
  const float aspect = camera != nullptr ? camera->aspect() : 0.f;
  return aspect > 0.f ? aspect : ReferenceAspectRatio();
}

float CameraScreenResolution::ReferenceAspectRatio() const {
  return referenceAspectRatio.y != 0.f ? referenceAspectRatio.x / referenceAspectRatio.y : 1.f;
}

void CameraScreenResolution::Awake() {
  if (const engine::Camera* camera = TheCamera()) m_cameraPos = camera->transform()->position();
  m_defaultHeight = referenceOrthographicSize;
  m_defaultWidth = ReferenceAspectRatio() * referenceOrthographicSize;
  UpdatePosAndSize();
}

void CameraScreenResolution::Update() {
  if (updatePerFrame) UpdatePosAndSize();
}

void CameraScreenResolution::UpdatePosAndSize() {
  engine::Camera* camera = TheCamera();
  if (camera == nullptr) {
    engine::Debug::LogWarning("CameraScreenResolution: no camera");
    return;
  }
  const float aspect = Aspect();
  const float adapt = static_cast<float>(adaptPosition);
  if (maintainWidth) {
    // With the defaults the half-width is 9/16 * 6.4 = 3.6. A 1:2 screen gives size 3.6 / 0.5 =
    // 7.2, and y moves by 6.4 - 7.2 = -0.8, so the top edge stays 6.4 above the starting centre.
    // An adaptPosition of -1 would hold the bottom edge instead.
    camera->orthographicSize = onlyScaleThinnerScreen && aspect > ReferenceAspectRatio()
                                   ? referenceOrthographicSize
                                   : m_defaultWidth / aspect;
    // Starts from the recorded position, not the current one, so repeated updates do not add up.
    engine::Vector3 position = m_cameraPos;
    position.y += (m_defaultHeight - camera->orthographicSize) * adapt;
    camera->transform()->SetPosition(position);
  } else {
    // The size is left alone here; a multiplier of 1 holds the right edge.
    engine::Vector3 position = m_cameraPos;
    position.x += (m_defaultWidth - camera->orthographicSize * aspect) * adapt;
    camera->transform()->SetPosition(position);
  }
  onChangeOrthographicSize.Invoke(this, camera->orthographicSize);
}

float CameraScreenResolution::GetScaleRatio() const { return ReferenceAspectRatio() / Aspect(); }

float CameraScreenResolution::GetAdaptDelta() const {
  return (m_defaultHeight - m_defaultWidth / Aspect()) * static_cast<float>(adaptPosition);
}

float CameraScreenResolution::GetOrthographicSize() const { return m_defaultWidth / Aspect(); }

void KeepScale::Start() {
  const CameraScreenResolution* fit = cameraScreenResolution.Get();
  if (fit == nullptr) {
    engine::Debug::LogWarning("KeepScale on " + gameObject()->name() + ": no CameraScreenResolution");
    return;
  }
  const float ratio = fit->GetScaleRatio();
  engine::Transform* own = transform();
  own->SetLocalScale(own->localScale() * ratio);
  engine::Vector3 position = own->position();
  position.y += fit->GetAdaptDelta();
  own->SetPosition(position);
}
