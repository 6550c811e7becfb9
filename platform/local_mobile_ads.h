#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/mobile_ads.h"
#include "platform/simulated_ad_network.h"

class AdPanels;
class ServiceRecord;

namespace mobile_ads {

// How the local simulated network behaves, from "ad_network.json" in the services folder.
struct LocalAdNetworkSettings {
  // How loads of one format or one ad unit answer; unset members fall back to the wider one.
  struct Override {
    std::optional<double> fillRate;
    std::optional<double> minLatencySeconds;
    std::optional<double> maxLatencySeconds;
    std::optional<int> errorCode;  // set: every load answers this error
    std::optional<std::string> errorMessage;
  };

  bool bad = false;  // the file is unreadable: every load fails as on an unreachable network
  bool online = true;
  double initializationSeconds = 0.5;
  double fillRate = 0.9;
  double minLatencySeconds = 0.3;
  double maxLatencySeconds = 1.5;
  double expirySeconds = 3600.0;
  double bannerRefreshSeconds = 60.0;
  bool closeByItself = true;   // false: a full-screen ad stays up until the player closes it
  bool pauseWhileShowing = false;  // the app pauses while a full-screen ad is up, as on a phone
  std::string currency = "USD";
  std::map<AdFormat, int64_t> paidMicros = {{AdFormat::Banner, 800},        {AdFormat::Interstitial, 12000},
                                            {AdFormat::Rewarded, 25000},    {AdFormat::RewardedInterstitial, 20000},
                                            {AdFormat::AppOpen, 9000}};
  std::map<AdFormat, double> showSeconds = {{AdFormat::Interstitial, 5.0}, {AdFormat::Rewarded, 15.0},
                                            {AdFormat::RewardedInterstitial, 15.0}, {AdFormat::AppOpen, 4.0}};
  std::map<AdFormat, Override> formats;
  std::map<std::string, Override> adUnits;
  uint64_t seed = 1;

  // Main thread: reads the current world's services folder. Missing: these defaults.
  static LocalAdNetworkSettings Read();
};

// The mobile ad SDK of the desktop game: the simulated network on the world's real clock, set up by
// "ad_network.json"; every request, show and outcome goes to "ad_network.jsonl"; the ads
// appear as panels over the game.
class LocalMobileAds : public IMobileAds, private AdNetworkPolicy {
 public:
  // Main thread.
  LocalMobileAds();
  explicit LocalMobileAds(LocalAdNetworkSettings settings);
  ~LocalMobileAds() override;
  LocalMobileAds(const LocalMobileAds&) = delete;
  LocalMobileAds& operator=(const LocalMobileAds&) = delete;

  void Initialize(std::function<void(InitializationStatus)> done) override;
  void SetRequestConfiguration(const RequestConfiguration& configuration) override;
  RequestConfiguration GetRequestConfiguration() const override;
  void OpenAdInspector(std::function<void(std::optional<AdInspectorError>)> closed) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                               BannerPosition position) override;
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                          LoadCompletion<InterstitialAd> done) override;
  void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCompletion<RewardedAd> done) override;
  void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  LoadCompletion<RewardedInterstitialAd> done) override;
  void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCompletion<AppOpenAd> done) override;

  const LocalAdNetworkSettings& settings() const { return m_settings; }
  SimulatedAdNetwork& network() { return *m_network; }
  AdPanels* panels() const { return m_panels.get(); }

 private:
  LoadOutcome NextLoad(AdFormat format, const std::string& adUnitId) override;
  ShowScript NextShow(AdFormat format, const std::string& adUnitId) override;
  double ExpirySeconds() const override { return m_settings.expirySeconds; }
  double BannerRefreshSeconds() const override { return m_settings.bannerRefreshSeconds; }
  std::optional<AdValue> BannerPaid() const override;
  double InitializationSeconds() const override { return m_settings.initializationSeconds; }
  double NextUnit();

  LocalAdNetworkSettings m_settings;
  std::mutex m_rngMutex;
  uint64_t m_rng = 0;
  std::unique_ptr<ServiceRecord> m_record;
  std::shared_ptr<AdPanels> m_panels;
  std::shared_ptr<SimulatedAdNetwork> m_network;
};

}  // namespace mobile_ads
