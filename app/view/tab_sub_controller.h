#pragma once

#include <any>
#include <string>

#include "app/view/controller.h"
#include "app/view/tweener.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
}

namespace Zel::View {

class TabController;

// One page of a TabController. A page opened on its own (no tab controller above it) runs
// its own OnActive at once and its OnShown after a scene animation's length.
class TabSubController : public Tweener, public IController {
 public:
  engine::Ref<TabController> tab;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  EaseType m_ShowEase = EaseType::easeInQuad;

  std::string SceneName() const override { return ""; }
  virtual void OnActive(const std::any& data) { (void)data; }
  virtual void OnShown() {}
  virtual void OnHidden() {}
  virtual void OnKeyBack() {}

  // Fades the page in from transparent; OnShown runs at the end.
  void FadeIn();

  void ApplyProgress(float progress) override;
  void OnEndAnimation() override;
  void Awake() override;

 private:
  bool m_FadingIn = false;
};

}  // namespace Zel::View
