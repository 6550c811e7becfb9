#include "services/outreach/social_link_popup_controller.h"

#include <algorithm>

#include "app/localization/localization_controller.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/scene_animation.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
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
constexpr float kPanelHeight =
    kButtonsTop + 2.f * UiKit::Metrics::ButtonHeight + UiKit::Metrics::Gap + kBottom;

// A wide button with the link's glyph at its left and the caption in the room beside it.
engine::Label* CreateLinkButton(engine::RectTransform* panel, const std::string& name, const std::string& captionKey,
                      const std::string& glyph, UiKit::ButtonStyle style, ExternalLinkButton::LinkType type,
                      float top) {
  engine::Button* button = UiKit::CreateButton(panel, name, LocalizationController::Localize(captionKey), style,
                                               {kButtonWidth, UiKit::Metrics::ButtonHeight});
  auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
  UiKit::PlaceFromTop(rect, top);

  engine::Image* icon = UiKit::CreateImage(rect, "Glyph", glyph);
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  engine::RectTransform* iconRect = icon->rectTransform();
  iconRect->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
  iconRect->SetPivot({0.f, 0.5f});
  iconRect->SetSizeDelta({kGlyphSize, kGlyphSize});
  // Centred on the face, above the lip.
  iconRect->SetAnchoredPosition({kGlyphInset, UiKit::Metrics::ButtonLip / 2.f});

  auto* caption = button->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<engine::Label>();
  const float captionLeft = kGlyphInset + kGlyphSize + 20.f;
  const float captionRight = 40.f;
  UiKit::Stretch(caption->rectTransform(), {captionLeft, UiKit::Metrics::ButtonLip}, {captionRight, 0.f});
  UiKit::FitText(caption, UiKit::TextFit::OneLineElseWrap, 34);

  button->gameObject()->AddComponent<OpenUrlScript>();
  auto* link = button->gameObject()->AddComponent<ExternalLinkButton>();
  link->m_LinkType = type;
  return caption;
}

}  // namespace

namespace SocialLinkPopupScene {

void Build() {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
  engine::GameObject* root = canvas->gameObject();
  auto* controller = root->AddComponent<SocialLinkPopupController>();
  controller->SetCanvas(canvas);

  engine::RectTransform* panel = UiKit::CreatePanel(root->transform(), "Panel", {kPanelWidth, kPanelHeight});
  engine::Image* header = UiKit::CreatePanelHeader(panel);
  header->raycastTarget = false;
  engine::Label* title = UiKit::CreateLabel(header->rectTransform(), "Title", LocalizationController::Localize("SOCIAL_TITLE"),
                                            UiKit::TextStyle::Title, UiKit::Colors::OnAccent);
  // Clear of the close button on the right, and as far in on the left so the title stays centred.
  UiKit::Stretch(title->rectTransform(), {150.f, 8.f}, {150.f, 0.f});
  UiKit::FitText(title, UiKit::TextFit::OneLineElseWrap, 40);

  engine::Button* close = UiKit::CreatePanelCloseButton(panel);
  close->onClick.AddListener([] { Zel::View::Manager::Close(); });

  engine::Label* message = UiKit::CreateLabel(panel, "Message", LocalizationController::Localize("SOCIAL_MESSAGE"),
                                              UiKit::TextStyle::Body, UiKit::Colors::Plum);
  message->resizeTextForBestFit = true;
  message->resizeTextMinSize = 30;
  message->resizeTextMaxSize = message->fontSize;
  engine::RectTransform* messageRect = message->rectTransform();
  messageRect->SetSizeDelta({kTextWidth, kMessageHeight});
  UiKit::PlaceFromTop(messageRect, kMessageTop);

  engine::Label* fanpage = CreateLinkButton(panel, "FanpageButton", "SOCIAL_FANPAGE", "UI/Social/facebook", UiKit::ButtonStyle::Primary,
                   ExternalLinkButton::LinkType::Facebook, kButtonsTop);
  engine::Label* discord = CreateLinkButton(panel, "DiscordButton", "SOCIAL_DISCORD", "UI/Social/discord", UiKit::ButtonStyle::Secondary,
                   ExternalLinkButton::LinkType::Discord,
                   kButtonsTop + UiKit::Metrics::ButtonHeight + UiKit::Metrics::Gap);
  // Two captions of one size read as a pair.
  if (!fanpage->resizeTextForBestFit && !discord->resizeTextForBestFit)
    fanpage->fontSize = discord->fontSize = std::min(fanpage->fontSize, discord->fontSize);

  Zel::View::AddPopupScaleAnimation(panel->gameObject(), controller);
}

}  // namespace SocialLinkPopupScene
