#include "ads/ad_objects.h"

#include <map>
#include <string>

#include "platform/mobile_ads.h"

namespace Kestrova::AdsMediation {

const char* AdNetworkName(AD_NETWORK network) {
  switch (network) {
    case AD_NETWORK::None: return "None";
    case AD_NETWORK::EngineAds: return "EngineAds";
    case AD_NETWORK::FAN: return "FAN";
    case AD_NETWORK::GoogleAdmob: return "GoogleAdmob";
    case AD_NETWORK::IronSource: return "IronSource";
    case AD_NETWORK::AppLovinMAX: return "AppLovinMAX";
  }
  // An unnamed number, as the enumeration's text form would print it. Each text is kept for
  // the thread's life, so two answers held at once (one log line naming two networks) stay
  // apart.
  static thread_local std::map<int, std::string> unnamed;
  const int number = static_cast<int>(network);
  auto it = unnamed.find(number);
  if (it == unnamed.end()) it = unnamed.emplace(number, std::to_string(number)).first;
  return it->second.c_str();
}

const char* AdObjectStateName(AdObjectState state) {
  switch (state) {
    case AdObjectState::None: return "None";
    case AdObjectState::Loading: return "Loading";
    case AdObjectState::Ready: return "Ready";
    case AdObjectState::Showing: return "Showing";
    case AdObjectState::Shown: return "Shown";
    case AdObjectState::Closed: return "Closed";
    case AdObjectState::LoadFailed: return "LoadFailed";
    case AdObjectState::ShowFailed: return "ShowFailed";
  }
  return "Unknown";
}

bool AdObject::NeedReload(AdObjectState state) {
  return state == AdObjectState::None || state == AdObjectState::LoadFailed || state == AdObjectState::ShowFailed;
}

bool BannerAdObject::CanShow() const { return state == AdObjectState::Ready || state == AdObjectState::Closed; }

}  // namespace Kestrova::AdsMediation

namespace Kestrova::AdMob {

bool AdmobBannerAdObject::CanShow() const {
  return bannerView != nullptr && !bannerView->IsDestroyed() && BannerAdObject::CanShow();
}

}  // namespace Kestrova::AdMob
