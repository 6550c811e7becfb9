#pragma once

#include <functional>

#include "ads/ad_placement.h"
#include "app/view/screen.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Label;
class RectTransform;
class World;
}  // namespace engine

class CurrencyDisplay;
struct RewardResult;

// "RewardCoinPopup": watch a video for coins. Shows today's payout and the next one; the
// not-now button appears after 2 s. Opened with true it closes before the video starts (the
// buy popup does so); the payout is paid and the missions credited even when the popup is
// gone by the time the video ends.
class RewardCoinPopupController : public Zel::View::Screen<Scenes::RewardCoinPopup> {
 public:
  static constexpr const char* REWARDCOINPOPUP_SCENE_NAME = Scenes::RewardCoinPopup::name;
  static constexpr float kNotNowDelay = 2.f;
  using ShowRewarded = std::function<void(AdPlacement::Type, std::function<void(const RewardResult&)>)>;

  engine::Ref<engine::Label> moneyAmountText;
  engine::Ref<engine::Label> nextMoneyAmountText;
  engine::Ref<engine::GameObject> notNowButton;
  engine::Ref<engine::Button> btnAds;
  engine::Ref<CurrencyDisplay> moneyDisplay;  // optional
  engine::Ref<engine::RectTransform> startFlyPos;
  engine::Vector3 startFlyPosCached;
  bool closeSceneOnGetMoney = false;
  bool m_OkTapped = false;

  void OnOpen() override;
  void OnShown() override;
  void OnHidden() override;
  void Start() override;
  void OnWatchAdsButton();
  // The payout and the next one, as the popup shows them.
  void RefreshAmounts();

  // Plays a rewarded video and answers its result; the ads core unless replaced (a test).
  static void SetRewardedVideo(ShowRewarded show);

 private:
  engine::Routine ShowNotNowLater();
  void ShowRewardAd();
};

// Pays the coins of a watched video: adds today's payout, shows it in "ItemReceived", and
// when the player closes that, flies the coins from `from` (to `counter` when it is still
// there, else to the fallback counter), moves the ladder on and credits the two missions.
void PayCoinsForVideo(engine::Ref<CurrencyDisplay> counter, engine::Vector3 from);

void RegisterRewardCoinPopupScene(engine::World& world);
