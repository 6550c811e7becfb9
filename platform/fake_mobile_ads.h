#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/mobile_ads.h"
#include "platform/simulated_ad_network.h"

class AdPanels;

namespace mobile_ads {

// The mobile ad SDK of every test world: the simulated network on a clock of its own.
//
// Time: by default the clock follows the world's real-time clock. In the Input phase of
// each frame (after that frame's main-thread queue was drained) it advances to the world's
// realtimeSinceStartup and runs every event due by then on the network thread, waiting until
// they have run. So an answer due by frame N's real time runs in frame N, and what its
// handler posts to the main-thread queue runs at the start of frame N+1. A load with no
// latency made in frame N is thus answered in frame N+1's Input phase and seen on the main
// thread in frame N+2. With followWorldClock = false only Advance moves the clock; what the
// events post is drained by the next frame.
//
// Answers: loads take their outcome, in request order, from the script of their ad unit id,
// else of their format, else from the defaults (a seeded generator decides fills, so runs
// repeat exactly). An empty ad unit id answers InvalidRequest; offline answers NetworkError
// after the outcome's latency; NeverAnswers stays silent whatever else holds. A load made
// before initialisation completes waits for it (a load with nobody initialising starts it).
//
// Shows: ShowScript says what happens. A second show of one ad fails with AdAlreadyUsed, an
// expired one with AdNotReady, a show while another full-screen ad is up with InternalError.
// Closing an ad (CloseShowingAd) before its durationSeconds earns nothing.
class FakeMobileAds : public IMobileAds, private AdNetworkPolicy {
 public:
  using LoadRecord = SimulatedAdNetwork::LoadRecord;

  FakeMobileAds();
  ~FakeMobileAds() override;
  FakeMobileAds(const FakeMobileAds&) = delete;
  FakeMobileAds& operator=(const FakeMobileAds&) = delete;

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

  // Scripts, consumed one outcome per load (one script per show).
  void ScriptLoads(const std::string& adUnitId, std::vector<LoadOutcome> outcomes);
  void ScriptLoads(AdFormat format, std::vector<LoadOutcome> outcomes);
  void ScriptShows(const std::string& adUnitId, std::vector<ShowScript> shows);
  void ScriptShows(AdFormat format, std::vector<ShowScript> shows);

  // Set these on the main thread between frames (the network reads them while the main
  // thread waits for it).
  double defaultFillRate = 1.0;
  double defaultLatencySeconds = 0.0;
  ShowScript defaultShow;
  double expirySeconds = 3600.0;
  double bannerRefreshSeconds = 0.0;
  std::optional<AdValue> bannerPaid = AdValue{PrecisionType::Estimated, 800, "USD"};
  double initializationSeconds = 0.0;
  double inspectorSeconds = 0.5;
  bool followWorldClock = true;

  void SetOnline(bool online);
  // Restarts the fill generator.
  void Seed(uint64_t seed);

  // Main thread. Moves the clock on and returns when every event due by then has run.
  void Advance(double seconds);
  double Now() const;

  const std::vector<LoadRecord>& loads() const;
  int LoadCount(AdFormat format) const;
  std::vector<std::shared_ptr<BannerView>> bannerViews() const;
  bool ShowingFullScreenAd() const;
  // Closes the ad on screen: its close runs on the network thread at the next Advance or frame.
  bool CloseShowingAd();
  std::thread::id networkThreadId() const;
  RequestConfiguration requestConfiguration() const;
  int adInspectorOpens() const;  // the opens that succeeded (the SDK was initialised)
  bool initialized() const;

  // Main thread, world running: draws the ads as panels over the game (off by default, so
  // that tests that do not ask for them see no extra objects).
  void ShowPanels(bool show);
  AdPanels* panels() const { return m_panels.get(); }

 private:
  LoadOutcome NextLoad(AdFormat format, const std::string& adUnitId) override;
  ShowScript NextShow(AdFormat format, const std::string& adUnitId) override;
  double ExpirySeconds() const override { return expirySeconds; }
  double BannerRefreshSeconds() const override { return bannerRefreshSeconds; }
  std::optional<AdValue> BannerPaid() const override { return bannerPaid; }
  double InitializationSeconds() const override { return initializationSeconds; }
  double InspectorSeconds() const override { return inspectorSeconds; }
  double NextUnit();

  std::map<std::string, std::vector<LoadOutcome>> m_unitLoads;
  std::map<AdFormat, std::vector<LoadOutcome>> m_formatLoads;
  std::map<std::string, std::vector<ShowScript>> m_unitShows;
  std::map<AdFormat, std::vector<ShowScript>> m_formatShows;
  uint64_t m_rng = 0;
  mutable std::vector<LoadRecord> m_loadsView;
  std::shared_ptr<AdPanels> m_panels;
  uint64_t m_worldSerial = 0;
  int m_frameHook = 0;
  std::shared_ptr<SimulatedAdNetwork> m_network;
};

}  // namespace mobile_ads
