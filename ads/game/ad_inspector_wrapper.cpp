/*
 * Asks the ad SDK to open its inspector and, if an error comes back, queues the log line for the
 * main thread.
 */
#include "ads/game/ad_inspector_wrapper.h"

#include <optional>
#include <string>

#include "ads/admob/admob_manager.h"
#include "engine/core/debug.h"
#include "platform/mobile_ads.h"

namespace Kestrova::AdsMediation {

void AdInspectorWrapper::OpenAdInspector() {
  engine::MainThreadQueue* queue = &AdMob::AdMobManager::CaptureMainThreadQueue();
  mobile_ads::MobileAds::Current().OpenAdInspector([queue](std::optional<mobile_ads::AdInspectorError> error) {
    if (!error) return;
    // The error is captured by value because the queued work may run after this callback has
    // returned.
    AdMob::AdMobManager::QueueMainThreadExecution(*queue, [error] {
      engine::Debug::LogError("Ad inspector error: code " + std::to_string(error->Code) + ", domain " + error->Domain +
                              ", message " + error->Message);
    });
  });
}

}  // namespace Kestrova::AdsMediation
