#include "services/review/rate_popup_controller.h"

#include <charconv>
#include <cmath>
#include <string>

#include "app/audio/button_audio.h"
#include "app/localization/localized_rich_text_direct.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/scene_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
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

// A caption or title: one line that shrinks to fit its box.
void OneLine(engine::Label* label) { label->horizontalOverflow = engine::HorizontalWrapMode::Overflow; }

engine::Button* Star(engine::RectTransform* card, int index, engine::Ref<engine::Image>& lit) {
  const float x = (static_cast<float>(index) - (kStarCount - 1) / 2.f) * (kStarSize + kStarGap);
  engine::Image* face = UiKit::CreateImage(card, "Star" + std::to_string(index + 1), "UI/Rate/star_off");
  UiKit::PlaceFromTop(face->rectTransform(), kStarsTop, {kStarSize, kStarSize}, x);
  face->preserveAspect = true;
  engine::Image* on = UiKit::CreateImage(face->rectTransform(), "Lit", "UI/Rate/star_on");
  UiKit::Stretch(on->rectTransform());
  on->preserveAspect = true;
  on->raycastTarget = false;
  lit = on;
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  button->SetTargetGraphic(face);
  face->gameObject()->AddComponent<ButtonAudio>();
  return button;
}

void BuildRatePopupScene() {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
  engine::GameObject* root = canvas->gameObject();
  auto* controller = root->AddComponent<RatePopupController>();
  controller->SetCanvas(canvas);
  controller->inAppReview = root->AddComponent<InAppReview>();
  engine::Ref<RatePopupController> self(controller);

  engine::RectTransform* card = UiKit::CreatePanel(root->transform(), "Panel", {kCardWidth, kCardHeight});
  engine::Image* header = UiKit::CreatePanelHeader(card);
  header->raycastTarget = false;
  engine::Label* title =
      UiKit::CreateLocalizedLabel(header->rectTransform(), "Title", "RATE_TITLE", UiKit::TextStyle::Title, UiKit::Colors::OnAccent, 36);
  UiKit::Stretch(title->rectTransform(), {40.f, 8.f}, {40.f, 0.f});
  OneLine(title);

  engine::Image* heart = UiKit::CreateImage(card, "Heart", "UI/Rate/rate_heart");
  UiKit::PlaceFromTop(heart->rectTransform(), kHeartTop, {kHeartSize, kHeartSize});
  heart->preserveAspect = true;
  heart->raycastTarget = false;

  engine::Label* message = UiKit::CreateLocalizedLabel(card, "Message", "RATE_MESSAGE", UiKit::TextStyle::Body, UiKit::Colors::Plum, 28);
  UiKit::PlaceFromTop(message->rectTransform(), kMessageTop, {kInnerWidth, kMessageHeight});

  // The slider takes drags along the row; the stars over it take taps.
  engine::Image* track = UiKit::CreateImage(card, "RateSlider", "", {1.f, 1.f, 1.f, 0.f});
  UiKit::PlaceFromTop(track->rectTransform(), kStarsTop, {kStarsWidth, kStarSize});
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  slider->SetMaxValue(static_cast<float>(kStarCount));
  slider->SetWholeNumbers(true);
  slider->SetValueWithoutNotify(static_cast<float>(kStarCount));
  slider->transition = engine::Selectable::Transition::None;
  auto* rate = track->gameObject()->AddComponent<RateSlider>();
  rate->m_Slider = slider;
  rate->stars.resize(kStarCount);
  for (int i = 0; i < kStarCount; ++i) {
    engine::Button* star = Star(card, i, rate->stars[static_cast<size_t>(i)]);
    star->onClick.AddListener([self, i] {
      if (RatePopupController* live = self.Get()) live->OnStarButton(i + 1);
    });
  }

  engine::Button* rateButton = UiKit::CreateButton(card, "RateButton", "RATE_BUTTON", UiKit::ButtonStyle::Primary,
                                                   {560.f, UiKit::Metrics::ButtonHeight});
  UiKit::PlaceFromTop(rateButton->gameObject()->GetComponent<engine::RectTransform>(), kRateTop, {560.f, UiKit::Metrics::ButtonHeight});
  if (auto* caption = rateButton->gameObject()->GetComponentInChildren<engine::Label>(true)) {
    caption->resizeTextForBestFit = true;
    caption->resizeTextMinSize = 30;
    caption->resizeTextMaxSize = caption->fontSize;
    OneLine(caption);
    caption->gameObject()->AddComponent<LocalizedRichTextDirect>();
  }
  rateButton->onClick.AddListener([self] {
    if (RatePopupController* live = self.Get()) live->OnRateButton();
  });

  engine::Image* notNowFace = UiKit::CreateImage(card, "NotNowButton", "", {1.f, 1.f, 1.f, 0.f});
  UiKit::PlaceFromTop(notNowFace->rectTransform(), kNotNowTop, {560.f, kNotNowHeight});
  auto* notNow = notNowFace->gameObject()->AddComponent<engine::Button>();
  notNow->SetTargetGraphic(notNowFace);
  notNowFace->gameObject()->AddComponent<ButtonAudio>();
  engine::Label* notNowText =
      UiKit::CreateLocalizedLabel(notNowFace->rectTransform(), "Label", "RATE_NOT_NOW", UiKit::TextStyle::Body, UiKit::Colors::LavenderDeep, 28);
  notNowText->fontStyle = engine::FontStyle::Bold;
  UiKit::Stretch(notNowText->rectTransform());
  OneLine(notNowText);
  notNow->onClick.AddListener([] { Zel::View::Manager::Close(); });
  notNowFace->gameObject()->SetActive(false);

  Zel::View::AddPopupScaleAnimation(card->gameObject(), controller);
  controller->rateSlider = slider;
  controller->rateButton = rateButton;
  controller->notNowBtn = notNow;
}

}  // namespace

void RatePopupController::OnActive(const std::any& data) {
  Controller::OnActive(data);
  if (const PopupData* record = Zel::View::DataAs<PopupData>(data))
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
    Zel::View::Manager::Add("Popup", *onRateFinish);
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
  world.RegisterScene(RatePopupController::RATEPOPUP_SCENE_NAME, [](engine::Scene) { BuildRatePopupScene(); });
}
