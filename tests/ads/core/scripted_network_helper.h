#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_objects.h"
#include "ads/ads_network_helper.h"
#include "engine/core/component.h"

namespace engine {
class World;
}

// A network helper whose answers the test gives. Each operation takes its next scripted
// reply when called: at once inside the call, after some frames, never (the call waits for
// Answer), and optionally a second, late answer. Unscripted calls wait for Answer.
class ScriptedNetworkHelper : public engine::Behaviour, public Kestrova::AdsMediation::IAdsNetworkHelper {
 public:
  using BannerAdObject = Kestrova::AdsMediation::BannerAdObject;
  using BannerTransform = Kestrova::AdsMediation::BannerTransform;
  using InterstitialDelegate = Kestrova::AdsMediation::InterstitialDelegate;
  using BannerLoadDelegate = Kestrova::AdsMediation::BannerLoadDelegate;

  struct Reply {
    enum class When { Now, AfterFrames, Never };
    When when = When::Now;
    int frames = 0;
    bool ok = true;
    RewardResult result{RewardResult::Type::Finished, std::string()};
    // A second answer this many frames after the first (0: none).
    int lateAfterFrames = 0;
    bool lateOk = true;
    RewardResult lateResult{RewardResult::Type::Finished, std::string()};
    // RequestBanner only: put a new object into the caller's reference.
    bool replaceBannerObject = false;

    static Reply Now(bool ok) { Reply r; r.ok = ok; return r; }
    static Reply Now(RewardResult result) { Reply r; r.result = std::move(result); return r; }
    static Reply After(int frames, bool ok) { Reply r; r.when = When::AfterFrames; r.frames = frames; r.ok = ok; return r; }
    static Reply After(int frames, RewardResult result) {
      Reply r; r.when = When::AfterFrames; r.frames = frames; r.result = std::move(result); return r;
    }
    static Reply Never() { Reply r; r.when = When::Never; return r; }
  };

  struct Call {
    std::string op;
    AdPlacement::Type placement;
    std::function<void(bool ok, const RewardResult& result)> answer;
    int framesLeft = -1;  // -1: waits for Answer
    bool ok = true;
    RewardResult result;
    bool answered = false;
  };

  // Registers a template `name` whose object carries one helper, and remembers the helper
  // it makes in `made`.
  static void RegisterTemplate(engine::World& world, const std::string& name, ScriptedNetworkHelper** made = nullptr);

  void Script(const std::string& op, Reply reply) { m_scripts[op].push_back(std::move(reply)); }
  // Every call of the operation from now on gets this reply.
  void ScriptAlways(const std::string& op, Reply reply) { m_always[op] = std::move(reply); }
  int Calls(const std::string& op) const;
  std::vector<std::string> CallLog() const;
  // Answers the oldest call of `op` that still waits; false when none waits.
  bool Answer(const std::string& op, bool ok);
  bool Answer(const std::string& op, const RewardResult& result);
  int Waiting(const std::string& op) const;

  void RequestBanner(AdPlacement::Type placement, const BannerTransform& transform, std::shared_ptr<BannerAdObject>& adObject,
                     BannerLoadDelegate onAdLoaded) override;
  void ShowBanner(AdPlacement::Type placement, InterstitialDelegate onAdLoaded) override;
  void ShowBanner(AdPlacement::Type placement, const BannerTransform& transform, InterstitialDelegate onAdLoaded) override;
  void ShowBanner(AdPlacement::Type placement, const BannerTransform& transform, std::shared_ptr<BannerAdObject>& adObject,
                  BannerLoadDelegate onAdLoaded) override;
  void HideBanner() override;
  void HideBanner(AdPlacement::Type placement) override;
  void DestroyBanner() override;
  void DestroyBanner(AdPlacement::Type placement) override;
  void ShowInterstitial(AdPlacement::Type placement, InterstitialDelegate onAdClosed) override;
  void RequestInterstitialNoShow(AdPlacement::Type placement, InterstitialDelegate onAdLoaded, bool showLoading) override;
  void RequestInterstitialRewardedNoShow(AdPlacement::Type placement, RewardDelegate onAdLoaded) override;
  void ShowInterstitialRewarded(AdPlacement::Type placement, RewardDelegate onAdClosed) override;
  void Reward(AdPlacement::Type placement, RewardDelegate onFinish) override;
  void RequestRewardAd(AdPlacement::Type placement, RewardDelegate onFinish) override;
  void RequestAppOpenAd(AdPlacement::Type placement, RewardDelegate onAdLoaded) override;
  void ShowAppOpenAd(AdPlacement::Type placement, InterstitialDelegate onAdClosed) override;

  void Update() override;

 private:
  void Begin(const std::string& op, AdPlacement::Type placement, std::function<void(bool, const RewardResult&)> answer,
             std::optional<Reply> given = std::nullopt);
  bool Answer(const std::string& op, const RewardResult& result, bool ok);
  std::optional<Reply> NextReply(const std::string& op);
  void Record(const std::string& op, AdPlacement::Type placement);

  std::map<std::string, std::deque<Reply>> m_scripts;
  std::map<std::string, Reply> m_always;
  std::vector<std::shared_ptr<Call>> m_calls;
  std::vector<std::string> m_log;
};
