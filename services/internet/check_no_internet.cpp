#include "services/internet/check_no_internet.h"

#include "app/view/manager.h"
#include "engine/core/application.h"
#include "engine/core/world_local.h"
#include "platform/reachability.h"
#include "services/internet/require_internet_controller.h"
#include "services/remote_config/firebase_remote_config_helper.h"

namespace {

struct GateState {
  bool rmcfRequireInternet = false;
  bool isShowing = false;
};

engine::WorldLocal<GateState> g_state;

}  // namespace

bool CheckNoInternet::rmcfRequireInternet() { return g_state.Get().rmcfRequireInternet; }
void CheckNoInternet::SetRmcfRequireInternet(bool required) { g_state.Get().rmcfRequireInternet = required; }
bool CheckNoInternet::IsShowing() { return g_state.Get().isShowing; }
void CheckNoInternet::SetIsShowing(bool showing) { g_state.Get().isShowing = showing; }

void CheckNoInternet::OnSingletonAwake() {
  FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([](engine::Object*, bool success) {
    // A failed fetch leaves the flag as it was.
    if (success) SetRmcfRequireInternet(FirebaseRemoteConfigHelper::GetBool(kRemoteKey, false));
  });
}

void CheckNoInternet::Update() {
  const engine::NetworkReachability reachability = Reachability::Poll();
  if (!rmcfRequireInternet() || reachability != engine::NetworkReachability::NotReachable || IsShowing()) return;
  Zel::View::Add<Scenes::RequireInternet>();
  SetIsShowing(true);
}
