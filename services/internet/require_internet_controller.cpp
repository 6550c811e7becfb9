#include "services/internet/require_internet_controller.h"

#include "app/audio/button_audio.h"
#include "app/localization/localized_rich_text_direct.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/scene_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "services/internet/check_no_internet.h"

namespace {

using engine::Vector2;

constexpr float kCardWidth = 880.f;
constexpr float kInnerWidth = kCardWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kIconTop = UiKit::Metrics::HeaderHeight + 48.f;
constexpr float kIconSize = 240.f;
constexpr float kMessageTop = kIconTop + kIconSize + 28.f;
constexpr float kMessageHeight = 250.f;
constexpr float kButtonTop = kMessageTop + kMessageHeight + 56.f;
constexpr float kCardHeight = kButtonTop + UiKit::Metrics::ButtonHeight + UiKit::Metrics::Padding;

// A caption or title: one line that shrinks to fit its box.
void OneLine(engine::Label* label) { label->horizontalOverflow = engine::HorizontalWrapMode::Overflow; }

void BuildRequireInternetScene() {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
  engine::GameObject* root = canvas->gameObject();
  auto* controller = root->AddComponent<RequireInternetController>();
  controller->SetCanvas(canvas);

  engine::RectTransform* card = UiKit::CreatePanel(root->transform(), "Panel", {kCardWidth, kCardHeight});
  engine::Image* header = UiKit::CreatePanelHeader(card, UiKit::Colors::Lavender);
  header->raycastTarget = false;
  engine::Label* title =
      UiKit::CreateLocalizedLabel(header->rectTransform(), "Title", "INTERNET_TITLE", UiKit::TextStyle::Title, UiKit::Colors::OnAccent, 36);
  UiKit::Stretch(title->rectTransform(), {40.f, 8.f}, {40.f, 0.f});
  OneLine(title);

  engine::Image* icon = UiKit::CreateImage(card, "Icon", "UI/Internet/no_connection");
  UiKit::PlaceFromTop(icon->rectTransform(), kIconTop, {kIconSize, kIconSize});
  icon->preserveAspect = true;
  icon->raycastTarget = false;

  engine::Label* message = UiKit::CreateLocalizedLabel(card, "Message", "INTERNET_MESSAGE", UiKit::TextStyle::Body, UiKit::Colors::Plum, 28);
  UiKit::PlaceFromTop(message->rectTransform(), kMessageTop, {kInnerWidth, kMessageHeight});

  engine::Button* retry = UiKit::CreateButton(card, "RetryButton", "INTERNET_RETRY", UiKit::ButtonStyle::Primary,
                                              {560.f, UiKit::Metrics::ButtonHeight});
  UiKit::PlaceFromTop(retry->gameObject()->GetComponent<engine::RectTransform>(), kButtonTop, {560.f, UiKit::Metrics::ButtonHeight});
  if (auto* caption = retry->gameObject()->GetComponentInChildren<engine::Label>(true)) {
    caption->resizeTextForBestFit = true;
    caption->resizeTextMinSize = 30;
    caption->resizeTextMaxSize = caption->fontSize;
    OneLine(caption);
    caption->gameObject()->AddComponent<LocalizedRichTextDirect>();
  }
  engine::Ref<RequireInternetController> self(controller);
  retry->onClick.AddListener([self] {
    if (RequireInternetController* live = self.Get()) live->OnRetryButton();
  });

  Zel::View::AddPopupScaleAnimation(card->gameObject(), controller);
}

}  // namespace

void RequireInternetController::OnRetryButton() {
  if (m_closing) return;
  m_closing = true;
  Zel::View::Manager::Close();
}

void RequireInternetController::OnDestroy() { CheckNoInternet::SetIsShowing(false); }

void RegisterRequireInternetScene(engine::World& world) {
  world.RegisterScene(RequireInternetController::REQUIRE_INTERNET_SCENE_NAME,
                      [](engine::Scene) { BuildRequireInternetScene(); });
}
