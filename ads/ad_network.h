#pragma once

namespace Kestrova::AdsMediation {

// The ad networks by the numbers remote configuration uses in its priority lists.
enum class AD_NETWORK { None = 0, EngineAds = 1, FAN = 2, GoogleAdmob = 3, IronSource = 4, AppLovinMAX = 5 };

// "None", "EngineAds", "FAN", "GoogleAdmob", "IronSource", "AppLovinMAX"; the number in
// decimal for any other value.
const char* AdNetworkName(AD_NETWORK network);

}  // namespace Kestrova::AdsMediation
