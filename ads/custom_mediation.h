#pragma once

#include <string>
#include <vector>

#include "ads/ad_network.h"
#include "ads/ad_placement.h"

namespace Kestrova::AdsMediation {

// The fixed side of the ad configuration: the kind of ad each placement is, the ad unit of
// the mobile ad SDK that serves it, and the network list. Ad unit and application ids are
// account settings ("ads.json" in the services folder), read once per world.
class CustomMediation {
 public:
  static bool IsBannerPlacement(AdPlacement::Type placement);
  static bool IsInterstitialPlacement(AdPlacement::Type placement);
  static bool IsRewardedPlacement(AdPlacement::Type placement);
  static bool IsRewardedInterstitialPlacement(AdPlacement::Type placement);
  static bool IsAppOpenPlacement(AdPlacement::Type placement);

  // The ad unit of the placement's group; empty text, after the error
  // "Admob: Placement {0}'s ID is not provided.", for a placement of no group.
  static std::string GetAdmobID(AdPlacement::Type placement);
  // The SDK's application id (account setting).
  static std::string GetAdmobAppID();
  // The targeting keyword of interstitial requests (account setting); empty when unset.
  static std::string GetInterstitialKeyword();

  // The first network of the AdNetworkSetting asset (GoogleAdmob when it lists none).
  static AD_NETWORK CurrentAdNetwork();
  static void SetCurrentAdNetwork(AD_NETWORK network);
  static void CheckAdNetwork();
};

// The design-time list of ad networks (application resource "AdNetworkSetting").
class AdNetworkSetting {
 public:
  static const AdNetworkSetting& Instance();  // loaded on first use, per world
  const std::vector<AD_NETWORK>& AdNetworks() const { return adNetworks; }

  std::vector<AD_NETWORK> adNetworks;
};

}  // namespace Kestrova::AdsMediation
