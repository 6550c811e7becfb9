/*
 * Puts up one of several child screens and takes the overlay down in two stages. Hide passes the
 * request to the current screen; its onHide comes back through the listener added in Awake to
 * OnScreenHidden, which runs LoadingOverlayHide on the whole overlay. The bar is the current
 * screen's, and reads 0 when there is none.
 */
#include "app/loading/loading_screen_theme_random.h"

#include "app/loading/loading_overlay_hide.h"
#include "app/loading/loading_screen_theme_object.h"
#include "app/simple_animation/simple_anim_object.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"

void LoadingScreenThemeRandom::Awake() {
  if (gameObject()->transform()->parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
  for (const auto& ref : allLoadingScreens) {
    LoadingScreenThemeObject* screen = ref.Get();
    if (screen == nullptr) continue;
    engine::Ref<LoadingScreenThemeObject> weak = screen;
    engine::Ref<LoadingScreenThemeRandom> self = this;
    // Both references are tested when the event fires, not when the listener is added, as either
    // object may be gone by then.
    screen->onHide.AddListener([self, weak] {
      if (self && weak) self->OnScreenHidden(weak.Get());
    });
  }
}

void LoadingScreenThemeRandom::Show() {
  if (allLoadingScreens.empty()) {
    engine::Debug::LogError("LoadingScreenRandom is not assigned any screens");
    return;
  }
  // The final hide of an earlier show would otherwise carry on and take down the new one.
  if (m_endOfHide) {
    StopCoroutine(m_endOfHide);
    m_endOfHide = {};
  }
  gameObject()->SetActive(true);
  int chosen = engine::Random::Range(0, static_cast<int>(allLoadingScreens.size()));
  // Cleared first, so that the screen of the last show does not stay current if the chosen slot is
  // empty.
  currentLoadingScreen = nullptr;
  for (int i = 0; i < static_cast<int>(allLoadingScreens.size()); ++i) {
    LoadingScreenThemeObject* screen = allLoadingScreens[i].Get();
    if (screen == nullptr) continue;
    if (i == chosen) {
      currentLoadingScreen = screen;
      screen->Show();
    } else {
      screen->gameObject()->SetActive(false);
    }
  }
  if (auto* anim = uiAnim.Get()) anim->Show(true);
  if (LoadingScreenThemeObject* current = currentLoadingScreen.Get()) current->Show();
}

void LoadingScreenThemeRandom::Hide() {
  LoadingScreenThemeObject* current = currentLoadingScreen.Get();
  if (current == nullptr) {
    engine::Debug::LogError("currentLoadingScreen is not assigned");
    return;
  }
  if (gameObject()->activeInHierarchy()) current->Hide();
}

void LoadingScreenThemeRandom::OnScreenHidden(LoadingScreenThemeObject* screen) {
  // Only the current screen may end the overlay; an event from another one is ignored.
  if (screen != currentLoadingScreen.Get() || !gameObject()->activeInHierarchy()) return;
  m_endOfHide = StartCoroutine(LoadingOverlayHide::Run(uiAnim.Get(), gameObject()));
}

float LoadingScreenThemeRandom::GetProgress() {
  LoadingScreenThemeObject* current = currentLoadingScreen.Get();
  return current != nullptr ? current->Progress() : 0.f;
}

void LoadingScreenThemeRandom::SetProgress(float value) {
  if (LoadingScreenThemeObject* current = currentLoadingScreen.Get()) current->SetProgress(value);
}
