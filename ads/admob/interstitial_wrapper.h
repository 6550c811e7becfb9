#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_objects.h"
#include "ads/ad_placement.h"
#include "engine/core/routine.h"
#include "platform/mobile_ads.h"

namespace Kestrova::AdMob {

class AdMobManager;

// Holds at most one loaded interstitial and shows it. Every load request answers once: at
// once when a showable ad is held; else true as soon as any load brings an ad, false when
// its own load fails or, for a request made with the loading overlay up, after its own
// TIMEOUT_LOADAD real seconds. An ad that arrives after a time-out serves the requests still
// waiting and is then held for the next one. Main thread.
class InterstitialWrapper {
 public:
  explicit InterstitialWrapper(AdMobManager* manager);  // not owned: the helper owns this
  ~InterstitialWrapper();
  InterstitialWrapper(const InterstitialWrapper&) = delete;
  InterstitialWrapper& operator=(const InterstitialWrapper&) = delete;

  void RequestInterstitialNoShow(AdPlacement::Type placement, AdsMediation::InterstitialDelegate onAdLoaded, bool showLoading);
  void RequestAdmobInterstitialNoShow(AdPlacement::Type placement, const std::string& adUnitId,
                                      AdsMediation::InterstitialDelegate onAdLoaded, bool showLoading);
  void RegisterEventHandlers(const std::shared_ptr<mobile_ads::InterstitialAd>& ad);
  void ShowInterstitial(AdPlacement::Type placement, AdsMediation::InterstitialDelegate onAdClosed);
  // Only onAdClosed and logOriginName (the placement's decimal text) take effect.
  void ShowInterstitial(bool showLoading, AdsMediation::InterstitialDelegate onAdClosed, bool cacheNextInter,
                        const std::string& logOriginName);

  bool HoldsAd() const { return interstitialAd != nullptr; }
  int WaitingRequests() const;
  const AdsMediation::InterstitialAdObject& loadingInterstitialAdObj() const { return m_loadingInterstitialAdObj; }

 private:
  struct LoadRequest;

  void OnLoadAnswer(int loadId, const std::shared_ptr<mobile_ads::InterstitialAd>& ad,
                    const std::optional<mobile_ads::LoadAdError>& error);
  void Answer(const std::shared_ptr<LoadRequest>& request, bool success);
  engine::Routine LoadTimeout(std::shared_ptr<LoadRequest> request, float seconds);

  AdMobManager* m_Manager;  // not owned
  std::shared_ptr<mobile_ads::InterstitialAd> interstitialAd;
  AdsMediation::InterstitialAdObject m_loadingInterstitialAdObj;
  AdsMediation::InterstitialAdObject currentInterstitialAdObj;
  std::vector<std::shared_ptr<LoadRequest>> m_waiting;
  int m_lastLoadId = 0;
  // Lets answers that arrive after this wrapper ended find nothing to touch.
  std::shared_ptr<InterstitialWrapper*> m_self;
};

}  // namespace Kestrova::AdMob
