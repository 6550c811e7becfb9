#include "services/review/rate_popup_controller.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "app/popup/popup_controller.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/screen_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "services/firebase/firebase_manager.h"
#include "services/review/in_app_review.h"
#include "services/review/rate_slider.h"
#include "services/review/review_runner.h"

namespace {

using engine::Vector2;

constexpr int kStarCount = 5;
constexpr float kCardWidth = 880.f;
constexpr float kInnerWidth = kCardWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kHeartGap = 36.f;  // below the header
constexpr float kHeartSize = 220.f;
constexpr float kMessageGap = 20.f;
constexpr float kMessageHeight = 110.f;  // at least; a longer message grows it
constexpr float kStarsGap = 24.f;
constexpr float kStarSize = 124.f;
constexpr float kStarGap = 20.f;
constexpr float kStarsWidth = kStarCount * kStarSize + (kStarCount - 1) * kStarGap;
constexpr float kRateGap = 56.f;
constexpr float kNotNowGap = 12.f;
constexpr float kNotNowHeight = 96.f;
constexpr float kBottom = 36.f;

void BuildRatePopup(Zel::View::ScreenBuild<RatePopupController>& s) {
  RatePopupController& controller = s.controller;
  controller.inAppReview = controller.gameObject()->AddComponent<InAppReview>();

  UiKit::Card card = UiKit::CreateCard(&s.root, "Panel", {kCardWidth, 1000.f}, "RATE_TITLE");
  UiKit::Localize(card.title);
  engine::Image* heart = UiKit::CreateImage(card.panel, "Heart", "UI/Rate/rate_heart");
  heart->rectTransform()->SetSizeDelta({kHeartSize, kHeartSize});
  heart->preserveAspect = true;
  heart->raycastTarget = false;
  engine::Label* message = UiKit::CreateLocalizedLabel(card.panel, "Message", "RATE_MESSAGE", UiKit::TextStyle::Body,
                                                       UiKit::Colors::Plum, UiKit::Metrics::MinBodySize);
  UiKit::PlaceFromTop(message->rectTransform(), 0.f, {kInnerWidth, kMessageHeight});

  // The slider takes drags along the row; the stars over it take taps. Both run from the
  // start side: the first star is on the right in Arabic and Hebrew.
  engine::Image* track = UiKit::CreateImage(card.panel, "RateSlider", "", {1.f, 1.f, 1.f, 0.f});
  track->rectTransform()->SetSizeDelta({kStarsWidth, kStarSize});
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  slider->SetMaxValue(static_cast<float>(kStarCount));
  slider->SetWholeNumbers(true);
  slider->SetValueWithoutNotify(static_cast<float>(kStarCount));
  slider->transition = engine::Selectable::Transition::None;
  UiKit::FollowDirection(slider);
  auto* rate = track->gameObject()->AddComponent<RateSlider>();
  rate->m_Slider = slider;
  std::vector<engine::RectTransform*> stars;
  engine::Ref<RatePopupController> self(&controller);
  for (int i = 0; i < kStarCount; ++i) {
    engine::Image* face = UiKit::CreateImage(card.panel, "Star" + std::to_string(i + 1), "UI/Rate/star_off");
    face->rectTransform()->SetSizeDelta({kStarSize, kStarSize});
    face->preserveAspect = true;
    engine::Image* lit = UiKit::CreateImage(face->rectTransform(), "Lit", "UI/Rate/star_on");
    UiKit::Stretch(lit->rectTransform());
    lit->preserveAspect = true;
    lit->raycastTarget = false;
    rate->stars.emplace_back(lit);
    UiKit::MakeButton(face)->onClick.AddListener([self, i] {
      if (RatePopupController* live = self.Get()) live->OnStarButton(i + 1);
    });
    stars.push_back(face->rectTransform());
  }

  const engine::Vector2 buttonSize{560.f, UiKit::Metrics::ButtonHeight};
  engine::Button* rateButton = UiKit::CreateButton(card.panel, "RateButton", "RATE_BUTTON", UiKit::ButtonStyle::Primary, buttonSize);
  UiKit::FitText(UiKit::Localize(UiKit::CaptionOf(rateButton)), UiKit::TextFit::OneLine, UiKit::Metrics::MinButtonSize);
  s.On(rateButton, &RatePopupController::OnRateButton);

  engine::Image* notNowFace = UiKit::CreateImage(card.panel, "NotNowButton", "", {1.f, 1.f, 1.f, 0.f});
  notNowFace->rectTransform()->SetSizeDelta({560.f, kNotNowHeight});
  engine::Button* notNow = UiKit::MakeButton(notNowFace);
  engine::Label* notNowText = UiKit::CreateLocalizedLabel(notNowFace->rectTransform(), "Label", "RATE_NOT_NOW",
                                                          UiKit::TextStyle::Body, UiKit::Colors::LavenderDeep,
                                                          UiKit::Metrics::MinBodySize, UiKit::TextFit::OneLine);
  notNowText->fontStyle = engine::FontStyle::Bold;
  UiKit::Stretch(notNowText->rectTransform());
  notNow->onClick.AddListener([] { Zel::View::Manager::Close(); });
  notNowFace->gameObject()->SetActive(false);

  // The card grows with its message. "Not now" keeps its room while it waits to show.
  std::vector<engine::Ref<engine::RectTransform>> starRects(stars.begin(), stars.end());
  engine::Ref<engine::RectTransform> panel = card.panel, heartRect = heart->rectTransform(),
                                     messageRect = message->rectTransform(), trackRect = track->rectTransform(),
                                     rateRect = UiKit::RectOf(rateButton), notNowRect = notNowFace->rectTransform();
  auto layOut = [=](float headerHeight) {
    if (!panel || !trackRect || !notNowRect) return;
    const UiKit::Stacked pieces[] = {
        {heartRect.Get(), kHeartGap}, {messageRect.Get(), kMessageGap}, {trackRect.Get(), kStarsGap}, {rateRect.Get(), kRateGap}};
    const float rateEnd = UiKit::StackFromTop(pieces, headerHeight);
    std::vector<engine::RectTransform*> row;
    for (const engine::Ref<engine::RectTransform>& star : starRects)
      if (star) row.push_back(star.Get());
    UiKit::PlaceInRow(row, kStarGap, UiKit::Anchor::Top, {0.f, -trackRect->anchoredPosition().y});
    UiKit::PlaceFromTop(notNowRect.Get(), rateEnd + kNotNowGap);
    panel->SetSizeDelta({panel->sizeDelta().x, rateEnd + kNotNowGap + kNotNowHeight + kBottom});
  };
  UiKit::FitTitleAndBody(card, message, layOut);
  layOut(UiKit::Metrics::HeaderHeight);

  s.animated = card.panel;
  controller.rateSlider = slider;
  controller.rateButton = rateButton;
  controller.notNowBtn = notNow;
}

}  // namespace

void RatePopupController::OnOpen() {
  if (const PopupData* record = payload())
    onRateFinish = *record;
  else
    onRateFinish.reset();
  // Made now, so that its store page has its addresses long before a review can fail.
  ReviewRunner::Instance();
}

void RatePopupController::OnShown() { StartCoroutine(CoShowNotNowBtn()); }

engine::Routine RatePopupController::CoShowNotNowBtn() {
  co_await engine::WaitForSeconds(kNotNowDelay);
  if (engine::Button* button = notNowBtn.Get()) button->gameObject()->SetActive(true);
}

void RatePopupController::OnStarButton(int id) {
  if (engine::Slider* slider = rateSlider.Get()) slider->SetValue(static_cast<float>(id));
}

void RatePopupController::OnRateButton() {
  // The first tap decides; another in the frames before the navigation shield is up would
  // close whatever lies below.
  if (m_rated) return;
  m_rated = true;
  // The review outlives this popup, which closes right away.
  if (ReviewRunner* runner = ReviewRunner::Instance()) runner->Run(inAppReview.Get());
  OnGivingReview();
}

void RatePopupController::OnGivingReview() {
  const float stars = rateSlider.Get() != nullptr ? rateSlider.Get()->value() : 0.f;
  FirebaseManager::LogEvent("Rate_Rated_" + FormatStars(stars));
  engine::PlayerPrefs::SetInt(PREF_HAS_REVIEWED, 1);
  engine::PlayerPrefs::Save();
  Zel::View::Manager::Close();
}

void RatePopupController::OnHidden() {
  if (!onRateFinish) return;
  if (engine::PlayerPrefs::GetInt(PREF_HAS_REVIEWED, 0) == 1)
    Zel::View::Add<Scenes::Popup>(*onRateFinish);
  else if (onRateFinish->onOk)
    onRateFinish->onOk();
}

std::string RatePopupController::FormatStars(float value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9f)
    return std::to_string(static_cast<long long>(value));
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

void RegisterRatePopupScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::RatePopup, RatePopupController>(world, {}, BuildRatePopup);
}
