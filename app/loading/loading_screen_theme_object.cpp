/*
 * Runs the bar and the minimum display time of one screen, leaving the hide animation to the
 * listeners of onHide. Update advances timerLoad, which the coroutine started by Hide polls, and
 * turns fastFill into a larger step and a higher ceiling.
 */
#include "app/loading/loading_screen_theme_object.h"

#include <algorithm>

#include "app/loading/loading_anywhere.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/slider.h"

void LoadingScreenThemeObject::Show() {
  if (m_hiding) {
    StopCoroutine(m_hiding);
    m_hiding = {};
  }
  timerLoad = 0.f;
  fastFill = false;
  addFill = kSlowFill;
  maxFill = kSlowMax;
  SetProgress(0.f);
  gameObject()->SetActive(true);
}

void LoadingScreenThemeObject::Hide() {
  fastFill = true;
  if (m_hiding) return;
  // An inactive screen has no time to wait out, so the listeners are told at once.
  if (!gameObject()->activeInHierarchy()) {
    onHide.Invoke();
    return;
  }
  m_hiding = StartCoroutine(WaitAndHide());
}

engine::Routine LoadingScreenThemeObject::WaitAndHide() {
  while (timerLoad < LoadingAnywhere::MinimumLoadTime()) co_await engine::NextFrame();
  // Cleared before the event, so listeners already see Hiding() as false.
  m_hiding = {};
  onHide.Invoke();
}

float LoadingScreenThemeObject::Progress() const {
  engine::Slider* bar = loadingBar.Get();
  return bar != nullptr ? bar->value() : 0.f;
}

void LoadingScreenThemeObject::SetProgress(float value) {
  if (engine::Slider* bar = loadingBar.Get()) bar->SetValue(value);
}

void LoadingScreenThemeObject::Update() {
  // Real frame time: the overlay must go even while the game's time is frozen.
  timerLoad += engine::Time::unscaledDeltaTime();
  if (fastFill) {
    addFill = kFastFill;
    maxFill = 1.f;
  }
  float progress = Progress();
  if (progress < maxFill) SetProgress(std::min(progress + addFill, maxFill));
}
