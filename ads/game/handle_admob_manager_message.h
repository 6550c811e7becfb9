#pragma once

#include <optional>
#include <string>

#include "ads/ad_placement.h"
#include "platform/mobile_ads.h"

namespace Kestrova::FirebaseManagerNS {
class AdTrackingEvent;
}

namespace Kestrova::AdMob {

class AdMobManager;

// Turns every event of the mobile-ad helper into analytics: loads, failures, shows, clicks,
// impressions, rewards and the revenue events with their load timing. Static; the state
// belongs to the current world.
class HandleAdmobManagerMessage {
 public:
  static constexpr const char* fbParamMessage = "message";
  static constexpr size_t kMaxMessageUnits = 100;

  // Installs the listeners on the live helper; a second call for the same helper does
  // nothing. The argument is not used.
  static void InitListener(bool success);
  // Installs them on `helper` (null: nothing).
  static void InitListener(AdMobManager* helper);

  // One revenue event named after the tracking record; seven parameters in a fixed order.
  // `adUnitOfAd` names the unit when the placement has none configured (a shared cache key).
  static void LogAdResponse(AdPlacement::Type adPlacementType, const std::optional<mobile_ads::ResponseInfo>& info,
                            const mobile_ads::AdValue& adValue, FirebaseManagerNS::AdTrackingEvent& adTrackingEvent,
                            const std::string& adUnitOfAd = {});
  // A text over 100 UTF-16 units becomes its first 99, cut between characters.
  static std::string CheckMessageTooLong(const std::string& msg);

  // The tracking records, made by InitListener (null before).
  static FirebaseManagerNS::AdTrackingEvent* interstitialPaidEvent();
  static FirebaseManagerNS::AdTrackingEvent* rewardAdPaidEvent();
  static FirebaseManagerNS::AdTrackingEvent* bannerAdPaidEvent();
  static FirebaseManagerNS::AdTrackingEvent* appOpenAdPaidEvent();

  // The ad unit analytics names for a placement: the configured one for the game's own
  // placements, else the unit of the ad itself (the shared cache keys have no unit).
  static std::string AdUnitIdOf(AdPlacement::Type placement, const std::string& adUnitOfAd);
};

}  // namespace Kestrova::AdMob
