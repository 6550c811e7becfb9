#include "services/internet/require_internet_controller.h"

#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/screen_kit.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "services/internet/check_no_internet.h"

namespace {

constexpr float kCardWidth = 880.f;
constexpr float kInnerWidth = kCardWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kIconGap = 48.f;  // below the header
constexpr float kIconSize = 240.f;
constexpr float kMessageGap = 28.f;
constexpr float kMessageHeight = 160.f;  // at least; a longer message grows it
constexpr float kButtonGap = 56.f;

void BuildRequireInternet(Zel::View::ScreenBuild<RequireInternetController>& s) {
  UiKit::Card card =
      UiKit::CreateCard(&s.root, "Panel", {kCardWidth, 1000.f}, "INTERNET_TITLE", UiKit::Colors::Lavender);
  UiKit::Localize(card.title);
  engine::Image* icon = UiKit::CreateImage(card.panel, "Icon", "UI/Internet/no_connection");
  icon->rectTransform()->SetSizeDelta({kIconSize, kIconSize});
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  engine::Label* message = UiKit::CreateLocalizedLabel(card.panel, "Message", "INTERNET_MESSAGE", UiKit::TextStyle::Body,
                                                       UiKit::Colors::Plum, UiKit::Metrics::MinBodySize);
  UiKit::PlaceFromTop(message->rectTransform(), 0.f, {kInnerWidth, kMessageHeight});

  const engine::Vector2 buttonSize{560.f, UiKit::Metrics::ButtonHeight};
  engine::Button* retry = UiKit::CreateButton(card.panel, "RetryButton", "INTERNET_RETRY", UiKit::ButtonStyle::Primary, buttonSize);
  UiKit::FitText(UiKit::Localize(UiKit::CaptionOf(retry)), UiKit::TextFit::OneLine, UiKit::Metrics::MinButtonSize);
  s.On(retry, &RequireInternetController::OnRetryButton);

  // The card grows with its message.
  engine::Ref<engine::RectTransform> panel = card.panel, iconRect = icon->rectTransform(),
                                     messageRect = message->rectTransform(), retryRect = UiKit::RectOf(retry);
  auto layOut = [panel, iconRect, messageRect, retryRect](float headerHeight) {
    if (!panel) return;
    const UiKit::Stacked pieces[] = {{iconRect.Get(), kIconGap}, {messageRect.Get(), kMessageGap}, {retryRect.Get(), kButtonGap}};
    const float height = UiKit::StackFromTop(pieces, headerHeight) + UiKit::Metrics::Padding;
    panel->SetSizeDelta({panel->sizeDelta().x, height});
  };
  UiKit::FitTitleAndBody(card, message, layOut);
  layOut(UiKit::Metrics::HeaderHeight);
  s.animated = card.panel;
}

}  // namespace

void RequireInternetController::OnRetryButton() {
  if (m_closing) return;
  m_closing = true;
  Zel::View::Manager::Close();
}

void RequireInternetController::OnDestroy() { CheckNoInternet::SetIsShowing(false); }

void RegisterRequireInternetScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::RequireInternet, RequireInternetController>(world, {}, BuildRequireInternet);
}
