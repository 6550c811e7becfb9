#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_network.h"
#include "ads/ad_placement.h"
#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace Kestrova::AdsMediation {

// One placement's remote settings.
struct RemoteConfigAdsPlacementData {
  int placementID = 0;
  bool show = false;                      // a missing member hides the placement
  std::optional<std::vector<int>> priority;  // network numbers in the order to try
  float timeBetweenShow = 0.0f;           // above 0 replaces the global interval

  // The priority numbers as networks (kept in order, unknown numbers included); none
  // without a priority.
  std::optional<std::vector<AD_NETWORK>> GetAdNetworkPriority() const;
  // "{placement}: show:{flag}, priority:{list}".
  std::string ToString() const;
};

// Reads the ads' remote settings ("ads_placement_config_2": JSON text) into a table by
// placement and plugs the hide and network-order lookups into the ads core. One live copy,
// kept across scene loads; static state belongs to the current world.
class RemoteConfigAdsPlacement : public engine::Singleton<RemoteConfigAdsPlacement> {
 public:
  // It lives on the ads core's object.
  static constexpr const char* kTemplate = "AdsManager";

  std::string adsPlacementConfigKey = "ads_placement_config_2";

  static RemoteConfigAdsPlacement* instance();  // the live copy, or null

  // Calls back at once, inside the call, with HasInitialized(true) when the setup has run;
  // otherwise with the fetch result of every later setup.
  static void CheckAndHandleFetchConfig(std::function<void(bool success)> callback);
  static bool HasInitialized(bool logError);

  // The entry of the placement, or null after the error "Config for placement {0} not found".
  const RemoteConfigAdsPlacementData* GetPlacementConfigData(AdPlacement::Type placement);
  bool CheckHideAds(AdPlacement::Type placement);
  std::optional<std::vector<AD_NETWORK>> GetAdsNetworkPriority(AdPlacement::Type placement);

  const std::map<std::string, RemoteConfigAdsPlacementData>& configData() const { return m_configData; }

 protected:
  void Start() override;

 private:
  void Setup(bool success);

  std::map<std::string, RemoteConfigAdsPlacementData> m_configData;
};

}  // namespace Kestrova::AdsMediation
