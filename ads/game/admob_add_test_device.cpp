/*
 * Keeps the tester's device id in the preferences and passes it to the ad SDK, either at start or
 * right after it is entered.
 */
#include "ads/game/admob_add_test_device.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "platform/mobile_ads.h"

namespace Kestrova::AdsMediation {

void AdmobAddTestDevice::Init() {
  if (!engine::PlayerPrefs::HasKey(ppDeviceId)) return;
  const std::string id = engine::PlayerPrefs::GetString(ppDeviceId, "");
  if (id.empty()) return;
  mobile_ads::IMobileAds& sdk = mobile_ads::MobileAds::Current();
  // The current configuration is fetched and changed, so its other settings are kept; the list of
  // test devices is replaced, not extended.
  mobile_ads::RequestConfiguration configuration = sdk.GetRequestConfiguration();
  configuration.TestDeviceIds = {id};
  sdk.SetRequestConfiguration(configuration);
  engine::Debug::Log("Admob set test device Id: " + id);
}

void AdmobAddTestDevice::ToggleDeviceIdInputField(bool active) {
  if (engine::GameObject* input = inputField.Get()) input->SetActive(active);
}

void AdmobAddTestDevice::OnDeviceIdInput(const std::string& id) {
  // Must come before Init, which takes no argument and reads the id back from the preferences.
  engine::PlayerPrefs::SetString(ppDeviceId, id);
  engine::PlayerPrefs::Save();
  Init();
  ToggleDeviceIdInputField(false);
}

void AdmobAddTestDevice::Start() {
  if (initOnStart) Init();
}

}  // namespace Kestrova::AdsMediation
