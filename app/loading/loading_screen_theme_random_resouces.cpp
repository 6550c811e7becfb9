/*
 * Loads a screen template by path at each show, creates the screen under the overlay and destroys
 * it after the hide. The hide passes from the current screen through its onHide to OnScreenHidden,
 * and from the callback of LoadingOverlayHide to DropCurrent. The template, the created object and
 * the current screen belong together and are released together.
 */
#include "app/loading/loading_screen_theme_random_resouces.h"

#include "app/loading/loading_overlay_hide.h"
#include "app/loading/loading_screen_theme_object.h"
#include "app/simple_animation/simple_anim_object.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"

void LoadingScreenThemeRandomResouces::Awake() {
  if (gameObject()->transform()->parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
}

void LoadingScreenThemeRandomResouces::Show() {
  if (allLoadingScreensPath.empty()) return;
  // Stopped before anything new is loaded, since its callback would drop the new screen.
  if (m_endOfHide) {
    StopCoroutine(m_endOfHide);
    m_endOfHide = {};
  }
  // A show during the hide of the last screen replaces that screen.
  DropCurrent();
  gameObject()->SetActive(true);
  int chosen = engine::Random::Range(0, static_cast<int>(allLoadingScreensPath.size()));
  // An entry "Christmas/A" gives "LoadingScreen/Christmas/A".
  std::string path = std::string(loadingGraphicDirectory) + "/" + allLoadingScreensPath[chosen];
  loadingScreenPrefab = engine::Resources::Load<engine::Template>(path);
  if (!loadingScreenPrefab) {
    engine::Debug::LogError("The loading screen \"" + path + "\" does not exist");
    return;
  }
  engine::Transform* parent = loadingScreenParent ? loadingScreenParent.Get() : transform();
  engine::GameObject* created = engine::Instantiate(loadingScreenPrefab, parent);
  LoadingScreenThemeObject* screen =
      created != nullptr ? created->GetComponentInChildren<LoadingScreenThemeObject>(true) : nullptr;
  if (screen == nullptr) {
    engine::Debug::LogError("The loading screen \"" + path + "\" has no LoadingScreenThemeObject");
    // Without that component nothing could move the bar or raise onHide, so the new object and the
    // template are let go.
    if (created != nullptr) engine::Destroy(created);
    loadingScreenPrefab.reset();
    return;
  }
  // Drawn behind the overlay's own parts (its fade and anything designed in front).
  created->transform()->SetAsFirstSibling();
  engine::Ref<LoadingScreenThemeObject> weak = screen;
  engine::Ref<LoadingScreenThemeRandomResouces> self = this;
  // Added on each show, because each show creates a new screen with its own event.
  screen->onHide.AddListener([self, weak] {
    if (self && weak) self->OnScreenHidden(weak.Get());
  });
  // Set before the screen is shown, since OnScreenHidden ignores a screen that is not the current
  // one.
  currentLoadingScreen = screen;
  m_createdScreen = created;
  if (auto* anim = uiAnim.Get()) anim->Show(true);
  screen->Show();
}

void LoadingScreenThemeRandomResouces::Hide() {
  LoadingScreenThemeObject* current = currentLoadingScreen.Get();
  if (current != nullptr && gameObject()->activeInHierarchy()) current->Hide();
}

void LoadingScreenThemeRandomResouces::OnScreenHidden(LoadingScreenThemeObject* screen) {
  if (screen != currentLoadingScreen.Get() || !gameObject()->activeInHierarchy()) return;
  engine::Ref<LoadingScreenThemeRandomResouces> self = this;
  m_endOfHide = StartCoroutine(LoadingOverlayHide::Run(uiAnim.Get(), gameObject(), [self] {
    if (self) self->DropCurrent();
  }));
}

void LoadingScreenThemeRandomResouces::DropCurrent() {
  if (engine::GameObject* created = m_createdScreen.Get()) {
    // Deactivating takes the screen out of sight at once, whenever the destruction itself happens.
    created->SetActive(false);
    engine::Destroy(created);
  }
  m_createdScreen = nullptr;
  currentLoadingScreen = nullptr;
  // Gives up this overlay's share of the template, so that it does not keep the pictures loaded
  // between shows.
  loadingScreenPrefab.reset();
}

float LoadingScreenThemeRandomResouces::GetProgress() {
  LoadingScreenThemeObject* current = currentLoadingScreen.Get();
  return current != nullptr ? current->Progress() : 0.f;
}

void LoadingScreenThemeRandomResouces::SetProgress(float value) {
  if (LoadingScreenThemeObject* current = currentLoadingScreen.Get()) current->SetProgress(value);
}
