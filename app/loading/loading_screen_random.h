#pragma once

#include <vector>

#include "app/loading/loading_screen.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine
namespace Kestrova::SimpleAnimation {
class SimpleAnimObject;
}

// One overlay with one bar that shows one of its picture groups, chosen at random on every
// show.
class LoadingScreenRandom : public engine::Behaviour, public ILoadingScreen {
 public:
  static constexpr float kSlowFill = 0.005f;  // per frame
  static constexpr float kSlowMax = 0.9f;
  static constexpr float kFastFill = 1.f / 30.f;

  engine::Ref<engine::Slider> loadingBar;
  std::vector<engine::Ref<engine::GameObject>> availableDisplayGroups;
  engine::Ref<Kestrova::SimpleAnimation::SimpleAnimObject> uiAnim;
  float timerLoad = 0.f;
  bool fastFill = false;

  float GetProgress() override;
  void SetProgress(float value) override;
  void Show() override;
  void Hide() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

  void Awake() override;
  void Update() override;
  void OnDisable() override { m_hiding = {}; }

 private:
  engine::Routine WaitAndHide();
  engine::Coroutine m_hiding;
};
