#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/view/screen.h"
#include "engine/core/game_object.h"

namespace engine {
class Button;
class Canvas;
class RectTransform;
class World;
}  // namespace engine

namespace Zel::View {

// How a screen's show and hide animation moves it. Main screens are faded by the navigation
// object and need none.
enum class ScreenMotion { None, PopUp, Fade, SlideFromBottom, SlideFromTop, SlideFromLeft, SlideFromRight };

// What RegisterScreen builds around a screen's own content; the defaults suit its kind.
// Set with the chained setters: ScreenDef().Root("MainController").IgnoringBackKey().
struct ScreenDef {
  std::string rootName = "Canvas";      // the canvas object at the scene's root
  std::optional<ScreenMotion> motion;   // default: None for main screens, PopUp for popups
  std::optional<bool> safeArea;         // default: main screens keep their content in it
  bool fullScreen = false;              // once shown, the screen below is deactivated
  BackKey backKey = BackKey::Close;
  // Themed screens: the themes that have a variant of their own; empty means every theme of
  // the game. A theme without one opens the "default" variant.
  std::vector<std::string> themes;

  ScreenDef& Root(std::string name) {
    rootName = std::move(name);
    return *this;
  }
  ScreenDef& Moving(ScreenMotion value) {
    motion = value;
    return *this;
  }
  ScreenDef& InSafeArea(bool value) {
    safeArea = value;
    return *this;
  }
  ScreenDef& CoveringTheScreen() {
    fullScreen = true;
    return *this;
  }
  ScreenDef& IgnoringBackKey() {
    backKey = BackKey::Ignore;
    return *this;
  }
  ScreenDef& ForThemes(std::vector<std::string> names) {
    themes = std::move(names);
    return *this;
  }
};

namespace detail {
void OnClick(engine::Button* button, std::function<void()> action);
}  // namespace detail

// The pieces a screen's content is built into.
template <class C>
struct ScreenBuild {
  C& controller;
  engine::Canvas& canvas;
  engine::RectTransform& root;     // the canvas's rect, the whole screen
  engine::RectTransform& content;  // the safe area, or the whole screen without one
  std::string theme;               // the variant being built; "default" for unthemed screens
  // What the show and hide animation moves (a popup's card); null: `content`.
  engine::RectTransform* animated = nullptr;

  // A click on `button` runs the controller's `method`, for as long as the screen lives.
  void On(engine::Button* button, void (C::*method)()) {
    detail::OnClick(button, [self = engine::Ref<C>(&controller), method] {
      if (C* live = self.Get()) (live->*method)();
    });
  }
  // The button does what the back key does on this screen.
  void BackOn(engine::Button* button) { On(button, &C::OnKeyBack); }
};

namespace detail {

struct ScreenFrame {
  engine::GameObject* object = nullptr;  // the canvas's object, which carries the controller
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* root = nullptr;
  engine::RectTransform* content = nullptr;
};

// The canvas with its scaler, and the safe area when the screen keeps to it.
ScreenFrame CreateScreenFrame(const ScreenDef& def, SceneKind kind);
// The safe area's resizer, the animation on `animated`, and the controller's settings.
void FinishScreen(Controller& controller, const ScreenFrame& frame, const ScreenDef& def, SceneKind kind,
                  engine::RectTransform* animated);
// The variants of a themed screen: every theme of the game, or the def's list.
std::vector<std::string> ThemesOf(const ScreenDef& def);
void RegisterScene(engine::World& world, const std::string& name, std::function<void()> factory);

}  // namespace detail

// Registers scene S: a canvas with its scaler (and safe area), the controller C on its root,
// the content that `build` puts under it, the show and hide animation, the back key; for a
// themed scene, one registration "<name>_<theme>" per theme, each built with its theme.
template <class S, class C>
void RegisterScreen(engine::World& world, ScreenDef def, std::function<void(ScreenBuild<C>&)> build) {
  static_assert(std::is_same_v<typename C::Scene, S>, "the controller is a Screen of another scene");
  std::vector<std::string> themes = S::themed ? detail::ThemesOf(def) : std::vector<std::string>{"default"};
  for (const std::string& theme : themes) {
    const std::string name = S::themed ? std::string(S::name) + "_" + theme : std::string(S::name);
    detail::RegisterScene(world, name, [def, build, theme, name] {
      detail::ScreenFrame frame = detail::CreateScreenFrame(def, S::kind);
      C* controller = frame.object->template AddComponent<C>();
      controller->SetCanvas(frame.canvas);
      controller->SetSceneName(name);
      ScreenBuild<C> parts{*controller, *frame.canvas, *frame.root, *frame.content, theme};
      if (build) build(parts);
      detail::FinishScreen(*controller, frame, def, S::kind, parts.animated);
    });
  }
}

}  // namespace Zel::View
