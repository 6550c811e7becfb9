#include "app/view/screen_kit.h"

#include <algorithm>

#include "app/common/canvas_safe_area_resizer.h"
#include "app/theme/theme_colors.h"
#include "app/ui_kit.h"
#include "app/view/scene_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Zel::View::detail {

namespace {

SceneDefaultAnimation::AnimationType AnimationTypeOf(ScreenMotion motion) {
  using Type = SceneDefaultAnimation::AnimationType;
  switch (motion) {
    case ScreenMotion::PopUp: return Type::Scale;
    case ScreenMotion::Fade: return Type::Fade;
    case ScreenMotion::SlideFromBottom: return Type::SlideFromBottom;
    case ScreenMotion::SlideFromTop: return Type::SlideFromTop;
    case ScreenMotion::SlideFromLeft: return Type::SlideFromLeft;
    case ScreenMotion::SlideFromRight: return Type::SlideFromRight;
    case ScreenMotion::None: break;
  }
  return Type::None;
}

bool KeepsToSafeArea(const ScreenDef& def, SceneKind kind) { return def.safeArea.value_or(kind == SceneKind::Main); }

}  // namespace

ScreenFrame CreateScreenFrame(const ScreenDef& def, SceneKind kind) {
  ScreenFrame frame;
  frame.canvas = UiKit::CreateScreenCanvas(def.rootName);
  frame.object = frame.canvas->gameObject();
  frame.root = frame.canvas->rectTransform();
  frame.content = frame.root;
  if (KeepsToSafeArea(def, kind)) {
    frame.content = UiKit::CreateRect(frame.root, "SafeArea");
    UiKit::Stretch(frame.content);
    auto* resizer = frame.canvas->gameObject()->AddComponent<CanvasSafeAreaResizer>();
    resizer->safeAreaTransform = frame.content;
    resizer->ApplySafeArea();
  }
  return frame;
}

void FinishScreen(Controller& controller, const ScreenFrame& frame, const ScreenDef& def, SceneKind kind,
                  engine::RectTransform* animated) {
  engine::RectTransform* target = animated != nullptr ? animated : frame.content;
  const ScreenMotion motion = def.motion.value_or(kind == SceneKind::Main ? ScreenMotion::None : ScreenMotion::PopUp);
  auto* animation = target->gameObject()->AddComponent<SceneDefaultAnimation>();
  animation->m_AnimationType = AnimationTypeOf(motion);
  if (motion == ScreenMotion::PopUp) {
    // A soft overshoot in, a small gather before it goes.
    animation->m_ShowEaseType = Tweener::EaseType::easeOutBack;
    animation->m_HideEaseType = Tweener::EaseType::easeInBack;
  }
  animation->m_Controller = &controller;
  controller.Animation = animation;
  controller.FullScreen = def.fullScreen;
  controller.backKey = def.backKey;
}

std::vector<std::string> ThemesOf(const ScreenDef& def) {
  if (!def.themes.empty()) {
    std::vector<std::string> themes = def.themes;
    // Every themed screen opens in some variant.
    if (std::find(themes.begin(), themes.end(), "default") == themes.end()) themes.insert(themes.begin(), "default");
    return themes;
  }
  std::vector<std::string> themes;
  for (const ThemeColors& theme : GameThemes()) themes.emplace_back(theme.name);
  return themes;
}

void OnClick(engine::Button* button, std::function<void()> action) {
  if (button != nullptr) button->onClick.AddListener(std::move(action));
}

void RegisterScene(engine::World& world, const std::string& name, std::function<void()> factory) {
  world.RegisterScene(name, [factory = std::move(factory)](engine::Scene) { factory(); });
}

}  // namespace Zel::View::detail
