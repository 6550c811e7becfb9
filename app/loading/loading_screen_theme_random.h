/*
 * An overlay that callers drive as an ILoadingScreen, while its child screens own the bar and the
 * waiting time. It keeps only the choice of screen and the coroutine of the final hide.
 */
#pragma once

#include <vector>

#include "app/loading/loading_screen.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Kestrova::SimpleAnimation {
class SimpleAnimObject;
}
class LoadingScreenThemeObject;

// A themed overlay that shows one of its child screens, chosen at random on every show.
class LoadingScreenThemeRandom : public engine::Behaviour, public ILoadingScreen {
 public:
  std::vector<engine::Ref<LoadingScreenThemeObject>> allLoadingScreens;
  engine::Ref<Kestrova::SimpleAnimation::SimpleAnimObject> uiAnim;
  // Null until a show has picked a screen.
  engine::Ref<LoadingScreenThemeObject> currentLoadingScreen;

  float GetProgress() override;
  void SetProgress(float value) override;
  void Show() override;
  void Hide() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

  void Awake() override;
  void OnDisable() override { m_endOfHide = {}; }

 private:
  void OnScreenHidden(LoadingScreenThemeObject* screen);
  engine::Coroutine m_endOfHide;
};
