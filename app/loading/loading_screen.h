#pragma once

namespace engine {
class GameObject;
}

// What LoadingAnywhere asks of the component on the root of an overlay template.
class ILoadingScreen {
 public:
  virtual ~ILoadingScreen() = default;
  // The bar, 0..1.
  virtual float GetProgress() = 0;
  virtual void SetProgress(float value) = 0;
  // Up at once, bar from 0 creeping towards 90 %.
  virtual void Show() = 0;
  // Fills the bar, stays up until it has been shown for LoadingAnywhere::MinimumLoadTime(),
  // then plays its hide animation and goes.
  virtual void Hide() = 0;
  virtual engine::GameObject* GetGameObject() = 0;
};
