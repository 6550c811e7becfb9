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
// Each top edge is the one above plus its height and a gap, so a changed size moves what lies
// below and the card grows along: the stars start 36 + 220 + 20 + 150 + 24 = 450 under the header.
constexpr float kHeartTop = UiKit::Metrics::HeaderHeight + 36.f;
constexpr float kHeartSize = 220.f;
constexpr float kMessageTop = kHeartTop + kHeartSize + 20.f;
constexpr float kMessageHeight = 150.f;
constexpr float kStarsTop = kMessageTop + kMessageHeight + 24.f;
constexpr float kStarSize = 124.f;
constexpr float kStarGap = 20.f;
constexpr float kStarsWidth = kStarCount * kStarSize + (kStarCount - 1) * kStarGap;
constexpr float kRateTop = kStarsTop + kStarSize + 56.f;
constexpr float kNotNowTop = kRateTop + UiKit::Metrics::ButtonHeight + 12.f;
constexpr float kNotNowHeight = 96.f;
constexpr float kCardHeight = kNotNowTop + kNotNowHeight + 36.f;

void BuildRatePopup(Zel::View::ScreenBuild<RatePopupController>& s) {
  RatePopupController& controller = s.controller;
  controller.inAppReview = controller.gameObject()->AddComponent<InAppReview>();

  UiKit::Card card = UiKit::CreateCard(&s.root, "Panel", {kCardWidth, kCardHeight}, "RATE_TITLE");
  UiKit::Localize(card.title);
  engine::Image* heart = UiKit::CreateImage(card.panel, "Heart", "UI/Rate/rate_heart");
  UiKit::PlaceFromTop(heart->rectTransform(), kHeartTop, {kHeartSize, kHeartSize});
  heart->preserveAspect = true;
  heart->raycastTarget = false;
  engine::Label* message =
      UiKit::CreateLocalizedLabel(card.panel, "Message", "RATE_MESSAGE", UiKit::TextStyle::Body, UiKit::Colors::Plum, 28);
  UiKit::PlaceFromTop(message->rectTransform(), kMessageTop, {kInnerWidth, kMessageHeight});

  // The slider takes drags along the row; the stars over it take taps.
  engine::Image* track = UiKit::CreateImage(card.panel, "RateSlider", "", {1.f, 1.f, 1.f, 0.f});
  UiKit::PlaceFromTop(track->rectTransform(), kStarsTop, {kStarsWidth, kStarSize});
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  slider->SetMaxValue(static_cast<float>(kStarCount));
  slider->SetWholeNumbers(true);
  slider->SetValueWithoutNotify(static_cast<float>(kStarCount));
  slider->transition = engine::Selectable::Transition::None;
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
  UiKit::PlaceInRow(stars, kStarGap, UiKit::Anchor::Top, {0.f, kStarsTop});

  const engine::Vector2 buttonSize{560.f, UiKit::Metrics::ButtonHeight};
  engine::Button* rateButton = UiKit::CreateButton(card.panel, "RateButton", "RATE_BUTTON", UiKit::ButtonStyle::Primary, buttonSize);
  UiKit::PlaceFromTop(UiKit::RectOf(rateButton), kRateTop, buttonSize);
  UiKit::FitText(UiKit::Localize(UiKit::CaptionOf(rateButton)), UiKit::TextFit::OneLine, 30);
  s.On(rateButton, &RatePopupController::OnRateButton);

  engine::Image* notNowFace = UiKit::CreateImage(card.panel, "NotNowButton", "", {1.f, 1.f, 1.f, 0.f});
  UiKit::PlaceFromTop(notNowFace->rectTransform(), kNotNowTop, {560.f, kNotNowHeight});
  engine::Button* notNow = UiKit::MakeButton(notNowFace);
  engine::Label* notNowText = UiKit::CreateLocalizedLabel(notNowFace->rectTransform(), "Label", "RATE_NOT_NOW",
                                                          UiKit::TextStyle::Body, UiKit::Colors::LavenderDeep, 28,
                                                          UiKit::TextFit::OneLine);
  notNowText->fontStyle = engine::FontStyle::Bold;
  UiKit::Stretch(notNowText->rectTransform());
  notNow->onClick.AddListener([] { Zel::View::Manager::Close(); });
  notNowFace->gameObject()->SetActive(false);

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

// Goes through the slider, whose change event lights the stars, so a tap and a drag leave the same
// single value behind.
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
  // Does not wait for the review's outcome: the rating counts even if the review card fails to
  // appear.
  OnGivingReview();
}

void RatePopupController::OnGivingReview() {
  // A slider that is gone counts as 0 and gives Rate_Rated_0.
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
  // 4 gives "4" and 2.5 gives "2.5". The checks before the cast keep NaN, infinities and values
  // too large for long long out of it.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9f)
    return std::to_string(static_cast<long long>(value));
  char buffer[32];
  // Writes the shortest text that reads back as the same float, without a terminating null, so the
  // string is built up to the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

void RegisterRatePopupScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::RatePopup, RatePopupController>(world, {}, BuildRatePopup);
}
