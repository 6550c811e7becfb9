#include "progression/rewards/reward_coin_popup_controller.h"

#include "ads/ads_manager.h"
#include "app/localization/localization_controller.h"
#include "app/ui_kit.h"
#include "app/ui_kit_layout.h"
#include "app/view/manager.h"
#include "app/view/screen_kit.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "engine/core/game_object.h"
#include "engine/core/world_local.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "progression/currency/currency_display.h"
#include "progression/missions/mission_data_controller.h"
#include "progression/rewards/item_received_controller.h"
#include "progression/rewards/reward_art.h"
#include "progression/rewards/reward_coin.h"
#include "services/firebase/firebase_manager.h"

namespace {

constexpr float kPanelWidth = 880.f;
constexpr float kInner = kPanelWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kPanelHeight = 1180.f;

engine::WorldLocal<RewardCoinPopupController::ShowRewarded> g_rewarded;

void ShowRewardedVideo(AdPlacement::Type placement, std::function<void(const RewardResult&)> done) {
  if (const auto& show = g_rewarded.Get()) {
    show(placement, std::move(done));
    return;
  }
  Kestrova::AdsMediation::AdsManager::Reward(placement, [done = std::move(done)](RewardResult result) { done(result); });
}

}  // namespace

void RewardCoinPopupController::SetRewardedVideo(ShowRewarded show) { g_rewarded.Get() = std::move(show); }

void RewardCoinPopupController::OnOpen() {
  if (const bool* close = payload()) closeSceneOnGetMoney = *close;
}

void RewardCoinPopupController::Start() {
  RefreshAmounts();
  if (engine::GameObject* notNow = notNowButton.Get()) notNow->SetActive(false);
  StartCoroutine(ShowNotNowLater());
  FirebaseManager::LogEvent("Gacha_Popup_RewardCoin_Show");
}

engine::Routine RewardCoinPopupController::ShowNotNowLater() {
  co_await engine::WaitForSecondsRealtime(kNotNowDelay);
  if (engine::GameObject* notNow = notNowButton.Get()) notNow->SetActive(true);
}

void RewardCoinPopupController::RefreshAmounts() {
  if (engine::Label* now = moneyAmountText.Get()) now->SetText("x" + std::to_string(RewardCoin::GetMoney()));
  if (engine::Label* next = nextMoneyAmountText.Get()) next->SetText("x" + std::to_string(RewardCoin::GetMoneyNextReward()));
}

void RewardCoinPopupController::OnShown() {
  if (engine::RectTransform* from = startFlyPos.Get()) startFlyPosCached = from->position();
}

void RewardCoinPopupController::OnWatchAdsButton() {
  if (closeSceneOnGetMoney) {
    if (!m_OkTapped) {
      m_OkTapped = true;
      Zel::View::Manager::Close();
    }
  } else {
    ShowRewardAd();
  }
  FirebaseManager::LogEvent("RewardAdButtonClick");
  FirebaseManager::LogEvent("Gacha_Btn_GetCoin_Tap");
}

void RewardCoinPopupController::OnHidden() {
  if (m_OkTapped && closeSceneOnGetMoney) ShowRewardAd();
}

void RewardCoinPopupController::ShowRewardAd() {
  if (engine::RectTransform* from = startFlyPos.Get()) startFlyPosCached = from->position();
  // Handles only: with closeSceneOnGetMoney the popup is gone before the video ends.
  engine::Ref<CurrencyDisplay> counter = moneyDisplay;
  engine::Ref<RewardCoinPopupController> self(this);
  const engine::Vector3 cached = startFlyPosCached;
  Zel::View::Manager::LoadingAnimation(true);
  ShowRewardedVideo(AdPlacement::Gacha_Freecoin_Rewarded, [self, counter, cached](const RewardResult& result) {
    Zel::View::Manager::LoadingAnimation(false);
    if (result.type != RewardResult::Type::Finished) return;
    engine::Vector3 from = cached;
    if (RewardCoinPopupController* popup = self.Get())
      if (engine::RectTransform* start = popup->startFlyPos.Get()) from = start->position();
    PayCoinsForVideo(counter, from);
    if (RewardCoinPopupController* popup = self.Get()) popup->RefreshAmounts();
  });
}

void PayCoinsForVideo(engine::Ref<CurrencyDisplay> counter, engine::Vector3 from) {
  const int amount = RewardCoin::GetMoney();
  User::AddMoney(amount, false);
  std::optional<CosmeticItemData> coin = SQLDatabaseWrapper::GetMoneyItemData();
  ItemReceivedSceneData data = coin ? ItemReceivedSceneData(*coin, amount) : ItemReceivedSceneData();
  data.popupData = PopupData(PopupType::OK, LocalizationController::Localize("REWARD_TITLE"), "", [counter, from, amount] {
    if (CurrencyDisplay* display = counter.Get())
      display->OnGemAcquire(amount, from, false);
    else
      CurrencyDisplayAnywhere::OnGemAcquire(amount, from, false, CurrencyType::Money);
  });
  Zel::View::Add<Scenes::ItemReceived>(std::move(data));
  RewardCoin::CheckDayAndSetMoney();
  MissionDataController::GainProgressMission(MissionType::Watch_1_Ads, 1);
  MissionDataController::GainProgressMission(MissionType::Get_Free_Coin, 1);
}

namespace {

void BuildRewardCoinPopup(Zel::View::ScreenBuild<RewardCoinPopupController>& s) {
  UiKit::Card card = UiKit::CreateCard(&s.root, "Panel", {kPanelWidth, kPanelHeight},
                                       LocalizationController::Localize("REWARD_COIN_TITLE"), UiKit::Colors::Rose,
                                       UiKit::CardClose::Button);
  UiKit::FitText(card.title, UiKit::TextFit::OneLine, 40);
  s.BackOn(card.close);

  CurrencyDisplay* counter = CreateCurrencyCounter(card.panel, "MoneyDisplay", CurrencyType::Money);
  UiKit::Place(static_cast<engine::RectTransform*>(counter->transform()), UiKit::Anchor::Top, {300.f, 96.f},
               {0.f, UiKit::Metrics::HeaderHeight + 32.f});

  engine::Label* message = UiKit::CreateFittedLabel(card.panel, "Message", LocalizationController::Localize("REWARD_COIN_MESSAGE"),
                                                    UiKit::TextStyle::Body, UiKit::Colors::Plum, 30);
  UiKit::PlaceFromTop(message->rectTransform(), UiKit::Metrics::HeaderHeight + 152.f, {kInner, 128.f});

  engine::Image* rays = UiKit::CreateImage(card.panel, "Rays", RewardArt::kRays);
  rays->preserveAspect = true;
  rays->raycastTarget = false;
  UiKit::Place(rays->rectTransform(), UiKit::Anchor::Top, {420.f, 420.f}, {0.f, 420.f});
  engine::Image* stack = UiKit::CreateImage(card.panel, "MoneyGroup", RewardArt::kCoinStack);
  stack->preserveAspect = true;
  stack->raycastTarget = false;
  UiKit::Place(stack->rectTransform(), UiKit::Anchor::Top, {300.f, 260.f}, {0.f, 490.f});

  engine::Label* amount = UiKit::CreateLabel(card.panel, "MoneyAmount", "x150", UiKit::TextStyle::Title, UiKit::Colors::RoseDeep);
  amount->fontSize = 88;
  UiKit::PlaceFromTop(amount->rectTransform(), 760.f, {kInner, 104.f});
  UiKit::FitText(amount, UiKit::TextFit::OneLine, 48);

  engine::Label* nextCaption = UiKit::CreateLabel(card.panel, "NextCaption", LocalizationController::Localize("REWARD_COIN_NEXT"),
                                                  UiKit::TextStyle::Small, UiKit::Colors::PlumSoft);
  nextCaption->alignment = engine::TextAnchor::MiddleRight;
  UiKit::PlaceFromTop(nextCaption->rectTransform(), 872.f, {kInner / 2.f, 56.f}, -kInner / 4.f - 8.f);
  UiKit::FitText(nextCaption, UiKit::TextFit::OneLine, 24);
  engine::Label* next = UiKit::CreateLabel(card.panel, "NextMoneyAmount", "x200", UiKit::TextStyle::Small, UiKit::Colors::PlumSoft);
  next->fontStyle = engine::FontStyle::Bold;
  next->alignment = engine::TextAnchor::MiddleLeft;
  UiKit::PlaceFromTop(next->rectTransform(), 872.f, {kInner / 2.f, 56.f}, kInner / 4.f + 8.f);

  const engine::Vector2 pair{(kInner - UiKit::Metrics::Gap) / 2.f, UiKit::Metrics::ButtonHeight};
  engine::Button* notNow = UiKit::CreateButton(card.panel, "NotNowButton", LocalizationController::Localize("REWARD_COIN_NOT_NOW"),
                                               UiKit::ButtonStyle::Secondary, pair);
  engine::Button* watch = UiKit::CreateButton(card.panel, "WatchButton", LocalizationController::Localize("REWARD_COIN_WATCH"),
                                              UiKit::ButtonStyle::Primary, pair);
  UiKit::PlaceInRow(std::vector{UiKit::RectOf(notNow), UiKit::RectOf(watch)}, UiKit::Metrics::Gap, UiKit::Anchor::Bottom,
                    {0.f, 56.f});
  engine::Image* badge = UiKit::CreateImage(UiKit::RectOf(watch), "AdBadge", RewardArt::kAdBadge);
  badge->preserveAspect = true;
  badge->raycastTarget = false;
  UiKit::Place(badge->rectTransform(), UiKit::Anchor::Left, {80.f, 80.f}, {28.f, UiKit::Metrics::ButtonLip / 2.f});
  UiKit::Stretch(UiKit::CaptionOf(watch)->rectTransform(), {120.f, UiKit::Metrics::ButtonLip}, {24.f, 0.f});
  UiKit::FitText(UiKit::CaptionOf(watch), UiKit::TextFit::OneLine, 30);
  UiKit::FitText(UiKit::CaptionOf(notNow), UiKit::TextFit::OneLine, 30);
  s.On(watch, &RewardCoinPopupController::OnWatchAdsButton);
  s.BackOn(notNow);

  s.controller.moneyAmountText = amount;
  s.controller.nextMoneyAmountText = next;
  s.controller.notNowButton = notNow->gameObject();
  s.controller.btnAds = watch;
  s.controller.moneyDisplay = counter;
  s.controller.startFlyPos = stack->rectTransform();
  s.animated = card.panel;
}

}  // namespace

void RegisterRewardCoinPopupScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::RewardCoinPopup, RewardCoinPopupController>(world, {}, BuildRewardCoinPopup);
}
