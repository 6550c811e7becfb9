#pragma once

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace Zel::View {

class Controller;
class ManagerObject;

// The payload of a navigation record, as the type the screen expects: the record may hold
// a T or a std::shared_ptr<T>. Null when it holds neither (or nothing).
template <class T>
T* DataAs(const std::any& data) {
  if (auto* value = std::any_cast<T>(const_cast<std::any*>(&data))) return value;
  if (auto* shared = std::any_cast<std::shared_ptr<T>>(const_cast<std::any*>(&data))) return shared->get();
  return nullptr;
}

// Screen navigation, one per process: main screens replace each other behind a fade (Load),
// popups stack on top of the main screen (Add, Close), one loading scene stays loaded as a
// busy indicator, and the back key goes to the top screen. The navigation object
// (ManagerObject) is its visible side: cameras, the fade curtain and the touch shield.
// The manager starts on first use in each world.
class Manager {
 public:
  using Callback = std::function<void()>;

  // What the manager keeps for each opened scene.
  struct Data {
    Data() = default;
    Data(std::any payload, Callback shown, Callback hidden)
        : data(std::move(payload)), onShown(std::move(shown)), onHidden(std::move(hidden)) {}

    std::any data;       // handed to the screen's OnActive
    Callback onShown;    // after the popup's OnShown
    Callback onHidden;   // after the popup's OnHidden, before its scene is unloaded
    engine::Scene scene; // set when the scene has loaded; unloads it
    // The scene this record was requested for, and whether as a main screen.
    std::string sceneName;
    bool mainScreen = false;
  };

  // Replaces the main screen (and every popup) behind a fade. Refused while a main screen
  // fades in, and for a scene that is not registered; accepted during a fade-out, when it
  // replaces the pending request. Answers whether it was accepted.
  static bool Load(const std::string& sceneName, std::any data = {});
  // Opens a popup scene on top of the stack.
  static void Add(const std::string& sceneName, std::any data = {}, Callback onShown = {}, Callback onHidden = {});
  // Closes the top popup after its hide animation.
  static void Close();
  // Preloads a main screen with its activation held back, then fades over to it. A second
  // call while one runs is dropped. Answers whether the preload started.
  static bool LoadSceneAsync(const std::string& sceneName, std::any data, Callback onSceneLoaded,
                             std::function<void(float)> onProgressUpdate, int minimumLoadTimeMilisec);

  // Setting it loads that scene additively at once; it stays loaded across main screens.
  static void SetLoadingSceneName(const std::string& name);
  static const std::string& LoadingSceneName();
  // Shows or hides the loading scene.
  static void LoadingAnimation(bool active);
  static bool LoadingActive();

  static Controller* TopController();
  static Controller* MainController();
  static int stackCount();
  // True while the navigation shield shows or the loading scene is active.
  static bool IsActiveShield();

  static engine::Color ShieldColor();
  static void SetShieldColor(engine::Color color);
  static float SceneFadeDuration();
  static void SetSceneFadeDuration(float seconds);
  static float SceneAnimationDuration();
  static void SetSceneAnimationDuration(float seconds);
  static ManagerObject* Object();
  static void SetObject(ManagerObject* object);

  // Starts the manager in the current world if it has not started there yet.
  static void EnsureStarted();

  // Steps reported by the navigation object and the scene animations.
  static void OnShown(Controller* controller);
  static void OnHidden(Controller* controller);
  static void OnFadedOut();
  static void OnFadedIn();
  static void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  // The first root object of the scene, in root order, that carries a controller.
  static Controller* GetController(engine::Scene scene);
};

}  // namespace Zel::View
