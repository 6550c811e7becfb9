#include "services/outreach/social_link_popup_controller.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/localization/localization_controller.h"
#include "app/ui_kit.h"
#include "app/view/screen_kit.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "services/outreach/external_link_button.h"
#include "services/outreach/open_url_script.h"

namespace {

constexpr float kPanelWidth = 880.f;
constexpr float kTextWidth = kPanelWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kMessageTop = UiKit::Metrics::HeaderHeight + 40.f;
constexpr float kMessageHeight = 176.f;
constexpr float kButtonsTop = kMessageTop + kMessageHeight + UiKit::Metrics::Gap;
constexpr float kButtonWidth = 680.f;
constexpr float kGlyphSize = 88.f;
constexpr float kGlyphInset = 44.f;
constexpr float kBottom = 64.f;
// Counts two stacked buttons, the one gap between them and the bottom margin. A third button needs
// another ButtonHeight and another Gap here.
constexpr float kPanelHeight =
    kButtonsTop + 2.f * UiKit::Metrics::ButtonHeight + UiKit::Metrics::Gap + kBottom;

// A wide button with the link's glyph at its left and the caption in the room beside it.
engine::Button* CreateLinkButton(engine::RectTransform* panel, const std::string& name, const std::string& captionKey,
                                const std::string& glyph, UiKit::ButtonStyle style, ExternalLinkButton::LinkType type) {
  const engine::Vector2 size{kButtonWidth, UiKit::Metrics::ButtonHeight};
  engine::Button* button = UiKit::CreateButton(panel, name, LocalizationController::Localize(captionKey), style, size);
  engine::Image* icon = UiKit::CreateImage(UiKit::RectOf(button), "Glyph", glyph);
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  // Centred on the face, above the lip.
  UiKit::Place(icon->rectTransform(), UiKit::Anchor::Left, {kGlyphSize, kGlyphSize},
               {kGlyphInset, UiKit::Metrics::ButtonLip / 2.f});

  engine::Label* caption = UiKit::CaptionOf(button);
  const float captionLeft = kGlyphInset + kGlyphSize + 20.f;
  const float captionRight = 40.f;
  UiKit::Stretch(caption->rectTransform(), {captionLeft, UiKit::Metrics::ButtonLip}, {captionRight, 0.f});
  UiKit::FitText(caption, UiKit::TextFit::OneLineElseWrap, 34);

  button->gameObject()->AddComponent<OpenUrlScript>();
  auto* link = button->gameObject()->AddComponent<ExternalLinkButton>();
  link->m_LinkType = type;
  return button;
}

void BuildSocialLinkPopup(Zel::View::ScreenBuild<SocialLinkPopupController>& s) {
  UiKit::Card card = UiKit::CreateCard(&s.root, "Panel", {kPanelWidth, kPanelHeight},
                                       LocalizationController::Localize("SOCIAL_TITLE"), UiKit::Colors::Rose,
                                       UiKit::CardClose::Button);
  UiKit::FitText(card.title, UiKit::TextFit::OneLineElseWrap, 40);
  s.BackOn(card.close);

  engine::Label* message = UiKit::CreateFittedLabel(card.panel, "Message", LocalizationController::Localize("SOCIAL_MESSAGE"),
                                                    UiKit::TextStyle::Body, UiKit::Colors::Plum, 30);
  UiKit::PlaceFromTop(message->rectTransform(), kMessageTop, {kTextWidth, kMessageHeight});

  engine::Button* fanpageButton = CreateLinkButton(card.panel, "FanpageButton", "SOCIAL_FANPAGE", "UI/Social/facebook",
                                                   UiKit::ButtonStyle::Primary, ExternalLinkButton::LinkType::Facebook);
  engine::Button* discordButton = CreateLinkButton(card.panel, "DiscordButton", "SOCIAL_DISCORD", "UI/Social/discord",
                                                   UiKit::ButtonStyle::Secondary, ExternalLinkButton::LinkType::Discord);
  UiKit::PlaceInColumn(std::vector{UiKit::RectOf(fanpageButton), UiKit::RectOf(discordButton)}, UiKit::Metrics::Gap,
                       UiKit::Anchor::Top, {0.f, kButtonsTop});
  // Two captions of one size read as a pair.
  engine::Label* fanpage = UiKit::CaptionOf(fanpageButton);
  engine::Label* discord = UiKit::CaptionOf(discordButton);
  if (!fanpage->resizeTextForBestFit && !discord->resizeTextForBestFit)
    fanpage->fontSize = discord->fontSize = std::min(fanpage->fontSize, discord->fontSize);
  s.animated = card.panel;
}

}  // namespace

void RegisterSocialLinkPopupScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::SocialLinkPopup, SocialLinkPopupController>(world, {}, BuildSocialLinkPopup);
}
