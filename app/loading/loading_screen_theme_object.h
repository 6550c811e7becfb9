#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Slider;
}

// One themed loading screen with its bar, a child of a themed overlay. While shown the bar
// creeps to maxFill; told to hide, it fills fast and, once the screen has been up for
// LoadingAnywhere::MinimumLoadTime(), raises onHide for its overlay to finish.
class LoadingScreenThemeObject : public engine::Behaviour {
 public:
  static constexpr float kSlowFill = 0.005f;  // per frame
  static constexpr float kSlowMax = 0.9f;
  static constexpr float kFastFill = 1.f / 30.f;

  engine::Ref<engine::Slider> loadingBar;
  engine::Event<> onHide;
  float timerLoad = 0.f;  // seconds shown
  bool fastFill = false;
  float addFill = kSlowFill;
  float maxFill = kSlowMax;

  // Starts again from an empty bar and the slow fill, cancelling a hide on its way.
  void Show();
  void Hide();
  bool Hiding() const { return static_cast<bool>(m_hiding); }

  float Progress() const;
  void SetProgress(float value);

  void Update() override;
  // Deactivation ends the waiting routine.
  void OnDisable() override { m_hiding = {}; }

 private:
  engine::Routine WaitAndHide();
  engine::Coroutine m_hiding;
};
