/*
 * Fits an orthographic view to the device's screen by holding one dimension and deriving the
 * other. Holding the height leaves the camera alone and only measures it, while holding the width
 * resizes the camera. The edge methods rely on widthScreen, so Adapt must have succeeded before
 * they are used.
 */
#include "app/common/camera_resolution_adapt_devices.h"

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

void CameraResolutionAdaptDevices::Awake() { Adapt(); }

void CameraResolutionAdaptDevices::Adapt() {
  if (fixedHeight && fixedWidth) {
    engine::Debug::LogError("The screen is only fixed by 1 dimension, hight will be taken by default");
    fixedWidth = false;
  }
  engine::Camera* camera = cam.Get() != nullptr ? cam.Get() : engine::Camera::main();
  const int screenWidth = engine::Screen::width();
  const int screenHeight = engine::Screen::height();
  if (fixedHeight) {
    if (camera == nullptr || camera->orthographicSize <= 0.f) {
      engine::Debug::LogWarning("CameraResolutionAdaptDevices: no camera to fit");
      return;
    }
    hightScreen = 2.f * camera->orthographicSize;
    // With a 1920 by 1080 screen and size 5, this is 540 / 5 = 108 pixels per unit, about 17.8
    // units across.
    pixelPerUnitWorld = static_cast<float>(screenHeight / 2) / camera->orthographicSize;
    widthScreen = static_cast<float>(screenWidth) / pixelPerUnitWorld;
  } else if (fixedWidth) {
    if (standardScreen.y <= 0.f || standardOrthographicSize <= 0.f || screenWidth <= 0) {
      engine::Debug::LogWarning("CameraResolutionAdaptDevices: the reference screen has no size");
      return;
    }
    // A 1080 by 1920 reference at size 10 has 96 pixels per unit, so it is 11.25 units wide. A
    // 1080 by 2400 screen then shows 25 units of height, which makes the size 12.5.
    widthScreen = standardScreen.x / (standardScreen.y * 0.5f / standardOrthographicSize);
    pixelPerUnitWorld = static_cast<float>(screenWidth) / widthScreen;
    hightScreen = static_cast<float>(screenHeight) / pixelPerUnitWorld;
    if (camera != nullptr) camera->orthographicSize = hightScreen * 0.5f;
  }
}

float CameraResolutionAdaptDevices::LeftView() const { return transform()->position().x - widthScreen / 2.f; }

float CameraResolutionAdaptDevices::RightView() const { return transform()->position().x + widthScreen / 2.f; }

void CameraResolutionAdaptDevices::SetLeftView(float x) {
  engine::Vector3 position = transform()->position();
  position.x = x + widthScreen / 2.f;
  transform()->SetPosition(position);
}

void CameraResolutionAdaptDevices::SetRightView(float x) {
  engine::Vector3 position = transform()->position();
  position.x = x - widthScreen / 2.f;
  transform()->SetPosition(position);
}
