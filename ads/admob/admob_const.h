#pragma once

#include <string>

namespace Kestrova::AdMob {

// The helper's messages, and the account's identifiers. The identifiers are account
// settings ("ads.json" in the services folder), read through CustomMediation.
struct AdMobConst {
  static constexpr const char* rewardAdSelfTimeoutMsg = "Rewarded Ad self timeout.";
  static constexpr const char* adLoadFailCheckConnectionMsg = "Ad loads failed. Please check internet connection.";
  static constexpr const char* loadingRewardAdMsg = "Loading Reward Ad.";
  static constexpr const char* noInternetConnectionMsg = "No internet connection.";

  static std::string ADMOB_APP_ID();
  static std::string BANNER_ID();
  static std::string REWARD_ID();
  static std::string REWARD_SKIP_ID();
  static std::string REWARD_GET_MORE_HINT_ID();
  static std::string INTERSTITIAL();
  static std::string INTERSTITIAL_SPLASH();
  static std::string APP_OPEN_AD();  // empty: app-open units come from the placement lookup
};

}  // namespace Kestrova::AdMob
