#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/loading/loading_screen.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine
namespace Kestrova::SimpleAnimation {
class SimpleAnimObject;
}
class LoadingScreenThemeObject;

// A themed overlay that loads one of its screens from the package each time it shows, and
// lets it go again after the hide, so only one screen's pictures are held at a time.
class LoadingScreenThemeRandomResouces : public engine::Behaviour, public ILoadingScreen {
 public:
  static constexpr const char* loadingGraphicDirectory = "LoadingScreen";

  std::vector<engine::Ref<LoadingScreenThemeObject>> allLoadingScreens;  // not used
  // Template paths below loadingGraphicDirectory.
  std::vector<std::string> allLoadingScreensPath;
  engine::Ref<Kestrova::SimpleAnimation::SimpleAnimObject> uiAnim;
  engine::Ref<engine::Transform> loadingScreenParent;  // null: this object
  engine::Ref<LoadingScreenThemeObject> currentLoadingScreen;
  std::shared_ptr<engine::Template> loadingScreenPrefab;

  float GetProgress() override;
  void SetProgress(float value) override;
  // With no paths it shows nothing.
  void Show() override;
  void Hide() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

  void Awake() override;
  void OnDisable() override { m_endOfHide = {}; }

 private:
  void OnScreenHidden(LoadingScreenThemeObject* screen);
  void DropCurrent();
  engine::Coroutine m_endOfHide;
  engine::Ref<engine::GameObject> m_createdScreen;
};
