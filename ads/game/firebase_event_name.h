/*
 * Holds the event and parameter name strings that the ad analytics code sends. InitListener gives
 * each PAID_AD_ name to one ad format's tracking record, and LogAdResponse later sends its revenue
 * event under that record's name.
 */
#pragma once

namespace Kestrova::AdMob {

// Names of the ad analytics events that carry no placement number.
struct FirebaseEventName {
  static constexpr const char* AD_CLICK_CUSTOM = "ad_click_custom";
  static constexpr const char* AD_REWARD_COMPLETION = "ad_reward_completion";
  static constexpr const char* PAID_AD_INTERSTITIAL = "paid_ad_interstitial";
  static constexpr const char* PAID_AD_REWARDED = "paid_ad_rewarded";
  static constexpr const char* PAID_AD_BANNER = "paid_ad_banner";
  static constexpr const char* PAID_AD_OPEN_ADS = "paid_ad_open_ads";
};

// Parameter names of the ad analytics events.
struct FirebaseEventParamater {
  static constexpr const char* AD_UNIT_ID = "ad_unit_id";
  static constexpr const char* PLACEMENT_ID = "placement_id";
  static constexpr const char* ERROR_REASON = "error_reason";
  static constexpr const char* PRECISION_TYPE = "precision_type";
  // Sent as a 64-bit integer, the ad value's number passed through unscaled.
  static constexpr const char* REVENUE_MICRO = "revenue_micro";
  static constexpr const char* AD_SOURCE_ID = "ad_source_id";
  static constexpr const char* AD_SOURCE_NAME = "ad_source_name";
  // Read from the format's load watch when revenue is reported.
  static constexpr const char* LOADING_TIME = "loading_time";
};

}  // namespace Kestrova::AdMob
