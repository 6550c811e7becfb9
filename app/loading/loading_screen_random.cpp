/*
 * Runs a loading overlay from two sides: Update moves the bar and counts the time shown, while a
 * coroutine waits for that time before hiding. Show resets both and picks a picture group. Hide
 * only sets fastFill and starts the coroutine, which hands over to LoadingOverlayHide at the end.
 */
#include "app/loading/loading_screen_random.h"

#include <algorithm>

#include "app/loading/loading_anywhere.h"
#include "app/loading/loading_overlay_hide.h"
#include "app/simple_animation/simple_anim_object.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/slider.h"

void LoadingScreenRandom::Awake() {
  if (gameObject()->transform()->parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
}

void LoadingScreenRandom::Show() {
  // A hide still on its way has to be stopped first, or it would go on to take down the overlay
  // being shown again.
  if (m_hiding) {
    StopCoroutine(m_hiding);
    m_hiding = {};
  }
  timerLoad = 0.f;
  fastFill = false;
  SetProgress(0.f);
  gameObject()->SetActive(true);
  if (auto* anim = uiAnim.Get()) anim->Show(true);
  if (availableDisplayGroups.empty()) return;
  int chosen = engine::Random::Range(0, static_cast<int>(availableDisplayGroups.size()));
  for (int i = 0; i < static_cast<int>(availableDisplayGroups.size()); ++i)
    if (engine::GameObject* group = availableDisplayGroups[i].Get()) group->SetActive(i == chosen);
}

void LoadingScreenRandom::Hide() {
  if (!gameObject()->activeInHierarchy()) return;
  fastFill = true;
  // Repeated calls keep the first coroutine, so the hide runs once.
  if (!m_hiding) m_hiding = StartCoroutine(WaitAndHide());
}

engine::Routine LoadingScreenRandom::WaitAndHide() {
  while (timerLoad < LoadingAnywhere::MinimumLoadTime()) co_await engine::NextFrame();
  co_await LoadingOverlayHide::Run(uiAnim.Get(), gameObject());
}

void LoadingScreenRandom::Update() {
  // Real frame time: the overlay must go even while the game's time is frozen.
  timerLoad += engine::Time::unscaledDeltaTime();
  float limit = fastFill ? 1.f : kSlowMax;
  float progress = GetProgress();
  // The slow step takes 180 frames from 0 to 0.9; a fast step from 0.98 would give about 1.013 and
  // is cut to 1.
  if (progress < limit) SetProgress(std::min(progress + (fastFill ? kFastFill : kSlowFill), limit));
}

float LoadingScreenRandom::GetProgress() {
  engine::Slider* bar = loadingBar.Get();
  return bar != nullptr ? bar->value() : 0.f;
}

void LoadingScreenRandom::SetProgress(float value) {
  if (engine::Slider* bar = loadingBar.Get()) bar->SetValue(value);
}
