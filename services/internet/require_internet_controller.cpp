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
// The padding is taken off twice, once for the left edge and once for the right.
constexpr float kInnerWidth = kCardWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kIconTop = UiKit::Metrics::HeaderHeight + 48.f;
constexpr float kIconSize = 240.f;
// The offsets form a chain measured from the top of the card, so a change to one moves those below
// it and the card height. With H as the header height, the icon starts at H + 48, the message at H
// + 48 + 240 + 28 = H + 316, and the button at H + 316 + 250 + 56 = H + 622.
constexpr float kMessageTop = kIconTop + kIconSize + 28.f;
constexpr float kMessageHeight = 250.f;
constexpr float kButtonTop = kMessageTop + kMessageHeight + 56.f;
constexpr float kCardHeight = kButtonTop + UiKit::Metrics::ButtonHeight + UiKit::Metrics::Padding;

void BuildRequireInternet(Zel::View::ScreenBuild<RequireInternetController>& s) {
  UiKit::Card card =
      UiKit::CreateCard(&s.root, "Panel", {kCardWidth, kCardHeight}, "INTERNET_TITLE", UiKit::Colors::Lavender);
  UiKit::Localize(card.title);
  engine::Image* icon = UiKit::CreateImage(card.panel, "Icon", "UI/Internet/no_connection");
  UiKit::PlaceFromTop(icon->rectTransform(), kIconTop, {kIconSize, kIconSize});
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  engine::Label* message =
      UiKit::CreateLocalizedLabel(card.panel, "Message", "INTERNET_MESSAGE", UiKit::TextStyle::Body, UiKit::Colors::Plum, 28);
  UiKit::PlaceFromTop(message->rectTransform(), kMessageTop, {kInnerWidth, kMessageHeight});

  const engine::Vector2 buttonSize{560.f, UiKit::Metrics::ButtonHeight};
  engine::Button* retry = UiKit::CreateButton(card.panel, "RetryButton", "INTERNET_RETRY", UiKit::ButtonStyle::Primary, buttonSize);
  UiKit::PlaceFromTop(UiKit::RectOf(retry), kButtonTop, buttonSize);
  UiKit::FitText(UiKit::Localize(UiKit::CaptionOf(retry)), UiKit::TextFit::OneLine, 30);
  s.On(retry, &RequireInternetController::OnRetryButton);
  s.animated = card.panel;
}

}  // namespace

void RequireInternetController::OnRetryButton() {
  // A second press while the popup is closing would ask the manager to close once more. The flag
  // is not reset, since the next opening builds a new controller.
  if (m_closing) return;
  m_closing = true;
  Zel::View::Manager::Close();
}

// Lowering the mark here and not on the press keeps the gate from adding a new popup while the old
// one is still closing.
void RequireInternetController::OnDestroy() { CheckNoInternet::SetIsShowing(false); }

void RegisterRequireInternetScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::RequireInternet, RequireInternetController>(world, {}, BuildRequireInternet);
}
