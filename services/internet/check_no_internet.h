#pragma once

#include "engine/core/singleton.h"

// The internet gate: while the remote flag `require_internet` is on and the device is
// offline, the popup "RequireInternet" covers the current screen. One object, kept across
// scene loads, from the start of the game. Its Update is also what polls the reachability
// service each frame, keeping engine::Application::internetReachability() current.
class CheckNoInternet : public engine::Singleton<CheckNoInternet> {
 public:
  static constexpr const char* kTemplate = "CheckNoInternet";
  static constexpr const char* kRemoteKey = "require_internet";

  // False until a successful fetch says otherwise.
  static bool rmcfRequireInternet();
  static void SetRmcfRequireInternet(bool required);
  // The popup is open.
  static bool IsShowing();
  static void SetIsShowing(bool showing);

  void Update() override;

 protected:
  void OnSingletonAwake() override;
};
