#include "services/outreach/social_link_popup_controller.h"

#include <string>
#include <vector>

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
constexpr float kMessageGap = 40.f;  // below the header
constexpr float kMessageHeight = 120.f;  // at least; a longer message grows it
constexpr float kButtonWidth = 680.f;
constexpr float kGlyphSize = 88.f;
constexpr float kGlyphInset = 44.f;
constexpr float kBottom = 64.f;

// A wide button with the link's glyph at its start and the caption in the room beside it.
engine::Button* CreateLinkButton(engine::RectTransform* panel, const std::string& name, const std::string& captionKey,
                                const std::string& glyph, UiKit::ButtonStyle style, ExternalLinkButton::LinkType type) {
  const engine::Vector2 size{kButtonWidth, UiKit::Metrics::ButtonHeight};
  engine::Button* button = UiKit::CreateButton(panel, name, captionKey, style, size);
  engine::Image* icon = UiKit::CreateImage(UiKit::RectOf(button), "Glyph", glyph);
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  // Centred on the face, above the lip.
  UiKit::Place(icon->rectTransform(), UiKit::Anchor::Left, {kGlyphSize, kGlyphSize},
               {kGlyphInset, UiKit::Metrics::ButtonLip / 2.f});

  engine::Label* caption = UiKit::Localize(UiKit::CaptionOf(button));
  const float captionStart = kGlyphInset + kGlyphSize + 20.f;
  UiKit::Stretch(caption->rectTransform(), {captionStart, UiKit::Metrics::ButtonLip}, {UiKit::Metrics::CaptionInset, 0.f});

  button->gameObject()->AddComponent<OpenUrlScript>();
  auto* link = button->gameObject()->AddComponent<ExternalLinkButton>();
  link->m_LinkType = type;
  return button;
}

void BuildSocialLinkPopup(Zel::View::ScreenBuild<SocialLinkPopupController>& s) {
  UiKit::Card card = UiKit::CreateCard(&s.root, "Panel", {kPanelWidth, 800.f}, "SOCIAL_TITLE", UiKit::Colors::Rose,
                                       UiKit::CardClose::Button);
  UiKit::Localize(card.title);
  s.BackOn(card.close);

  engine::Label* message = UiKit::CreateLocalizedLabel(card.panel, "Message", "SOCIAL_MESSAGE", UiKit::TextStyle::Body,
                                                       UiKit::Colors::Plum, UiKit::Metrics::MinBodySize);
  UiKit::PlaceFromTop(message->rectTransform(), 0.f, {kTextWidth, kMessageHeight});

  engine::Button* fanpageButton = CreateLinkButton(card.panel, "FanpageButton", "SOCIAL_FANPAGE", "UI/Social/facebook",
                                                   UiKit::ButtonStyle::Primary, ExternalLinkButton::LinkType::Facebook);
  engine::Button* discordButton = CreateLinkButton(card.panel, "DiscordButton", "SOCIAL_DISCORD", "UI/Social/discord",
                                                   UiKit::ButtonStyle::Secondary, ExternalLinkButton::LinkType::Discord);
  // Two captions of one size read as a pair.
  UiKit::FitCaptions(std::vector{fanpageButton, discordButton});

  engine::Ref<engine::RectTransform> panel = card.panel, messageRect = message->rectTransform(),
                                     fanpageRect = UiKit::RectOf(fanpageButton), discordRect = UiKit::RectOf(discordButton);
  auto layOut = [panel, messageRect, fanpageRect, discordRect](float headerHeight) {
    if (!panel) return;
    const UiKit::Stacked pieces[] = {{messageRect.Get(), kMessageGap},
                                     {fanpageRect.Get(), UiKit::Metrics::Gap},
                                     {discordRect.Get(), UiKit::Metrics::Gap}};
    panel->SetSizeDelta({panel->sizeDelta().x, UiKit::StackFromTop(pieces, headerHeight) + kBottom});
  };
  UiKit::FitTitleAndBody(card, message, layOut);
  layOut(UiKit::Metrics::HeaderHeight);
  s.animated = card.panel;
}

}  // namespace

void RegisterSocialLinkPopupScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::SocialLinkPopup, SocialLinkPopupController>(world, {}, BuildSocialLinkPopup);
}
