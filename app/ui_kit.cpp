#include "app/ui_kit.h"

#include <algorithm>

#include "app/audio/button_audio.h"
#include "app/localization/localized_rich_text_direct.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace UiKit {

namespace {

// The transparent margins of "UI/panel" around the card, for its shadow.
constexpr float kPanelMarginSide = 16.f;
constexpr float kPanelMarginTop = 8.f;
constexpr float kPanelMarginBottom = 32.f;

// Primary leaves the switch and shares the final return, so a value outside the enum still gets a
// usable sprite. With no default label, a compiler can warn when a new style has no case.
const char* ButtonSprite(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Secondary: return "UI/button_secondary";
    case ButtonStyle::Danger: return "UI/button_danger";
    case ButtonStyle::Primary: break;
  }
  return "UI/button_primary";
}

int FontSizeOf(TextStyle style) {
  switch (style) {
    case TextStyle::Title: return Metrics::TitleSize;
    case TextStyle::Button: return Metrics::ButtonSize;
    case TextStyle::Small: return Metrics::SmallSize;
    case TextStyle::Body: break;
  }
  return Metrics::BodySize;
}

}  // namespace

std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path) {
  auto sprite = engine::Resources::Load<engine::Sprite>(path);
  if (!sprite) engine::Debug::LogWarning("UiKit: no sprite \"" + path + "\" in the package");
  return sprite;
}

engine::RectTransform* CreateRect(engine::Transform* parent, const std::string& name) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  object->SetLayer(engine::LayerMask::NameToLayer("UI"));
  return object->AddComponent<engine::RectTransform>();
}

engine::RectTransform* RectOf(const engine::Component* component) {
  return component != nullptr ? component->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

engine::Canvas* CreateScreenCanvas(const std::string& name, engine::Transform* parent) {
  engine::RectTransform* rect = CreateRect(parent, name);
  auto* canvas = rect->gameObject()->AddComponent<engine::Canvas>();
  auto* scaler = rect->gameObject()->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {Metrics::ScreenWidth, Metrics::ScreenHeight};
  return canvas;
}

engine::Image* CreateImage(engine::Transform* parent, const std::string& name, const std::string& sprite,
                           engine::Color color) {
  engine::RectTransform* rect = CreateRect(parent, name);
  auto* image = rect->gameObject()->AddComponent<engine::Image>();
  image->color = color;
  if (!sprite.empty()) {
    image->sprite = LoadSprite(sprite);
    // A missing sprite leaves a plain colour image with the size CreateRect gave it, so the screen
    // still gets built.
    if (image->sprite) {
      const auto& border = image->sprite->border;
      // One non-zero edge is enough for slicing, which keeps the corners undistorted when the
      // caller gives the image another size.
      if (border.left > 0 || border.right > 0 || border.top > 0 || border.bottom > 0)
        image->type = engine::Image::Type::Sliced;
      rect->SetSizeDelta({image->sprite->rect().width, image->sprite->rect().height});
    }
  }
  return image;
}

engine::RectTransform* CreatePanel(engine::Transform* parent, const std::string& name, engine::Vector2 size) {
  engine::RectTransform* panel = CreateRect(parent, name);
  panel->SetSizeDelta(size);
  engine::Image* background = CreateImage(panel, "Background", "UI/panel");
  // The insets are negative, so the picture reaches past the card by its transparent margins: for
  // an 800x600 card it becomes 832x640, 16 wider on each side, 8 higher and 32 lower. Without the
  // sprite there are no margins to make up for, and the plain fill covers just the card.
  if (background->sprite)
    Stretch(background->rectTransform(), {-kPanelMarginSide, -kPanelMarginBottom},
            {-kPanelMarginSide, -kPanelMarginTop});
  else
    Stretch(background->rectTransform());
  return panel;
}

engine::Image* CreatePanelHeader(engine::RectTransform* panel, engine::Color color, float height) {
  engine::Image* header = CreateImage(panel, "Header", "UI/panel_header", color);
  engine::RectTransform* rect = header->rectTransform();
  rect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  rect->SetPivot({0.5f, 1.f});
  // The anchors span the panel's top edge, so a width delta of 0 means as wide as the panel, and
  // the band follows later changes of the panel's width. With the pivot on its own top edge, the
  // height extends downwards.
  rect->SetSizeDelta({0.f, height});
  rect->SetAnchoredPosition({0.f, 0.f});
  return header;
}

engine::Label* CreateLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                           TextStyle style, engine::Color color) {
  engine::RectTransform* rect = CreateRect(parent, name);
  auto* label = rect->gameObject()->AddComponent<engine::Label>();
  label->fontSize = FontSizeOf(style);
  label->fontStyle =
      style == TextStyle::Title || style == TextStyle::Button ? engine::FontStyle::Bold : engine::FontStyle::Normal;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->lineSpacing = style == TextStyle::Body ? 1.15f : 1.f;
  label->color = color;
  // Text must not take touches, or a caption would catch the taps meant for the button under it.
  label->raycastTarget = false;
  label->SetText(text);
  return label;
}

void FitText(engine::Label* label, TextFit fit, int minSize) {
  const int largest = label->fontSize;
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = minSize;
  label->resizeTextMaxSize = largest;
  label->horizontalOverflow =
      fit == TextFit::Lines ? engine::HorizontalWrapMode::Wrap : engine::HorizontalWrapMode::Overflow;
  if (fit != TextFit::OneLineElseWrap) return;
  // The largest size, in steps of 2, at which the words fit the width on one line; words
  // that do not fit even at the smallest size wrap instead.
  const float width = label->rectTransform()->rect().width;
  label->resizeTextForBestFit = false;
  while (label->preferredSize().x > width && label->fontSize > minSize) label->fontSize -= 2;
  if (label->preferredSize().x <= width) return;
  label->fontSize = largest;
  label->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  label->resizeTextForBestFit = true;
}

engine::Label* CreateFittedLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                                 TextStyle style, engine::Color color, int minSize) {
  engine::Label* label = CreateLabel(parent, name, text, style, color);
  FitText(label, TextFit::Lines, minSize);
  return label;
}

engine::Label* CreateLocalizedLabel(engine::Transform* parent, const std::string& name, const std::string& key,
                                    TextStyle style, engine::Color color, int minSize, TextFit fit) {
  engine::Label* label = CreateLabel(parent, name, key, style, color);
  FitText(label, fit, minSize);
  return Localize(label);
}

engine::Label* Localize(engine::Label* label) {
  if (label->gameObject()->GetComponent<LocalizedRichTextDirect>() == nullptr)
    label->gameObject()->AddComponent<LocalizedRichTextDirect>();
  return label;
}

engine::Button* CreateButton(engine::Transform* parent, const std::string& name, const std::string& caption,
                             ButtonStyle style, engine::Vector2 size) {
  engine::Image* face = CreateImage(parent, name, ButtonSprite(style));
  face->rectTransform()->SetSizeDelta(size);
  engine::Button* button = MakeButton(face);
  engine::Label* label = CreateLabel(face->rectTransform(), "Label", caption, TextStyle::Button, Colors::OnAccent);
  // The caption sits on the face, above the lip.
  Stretch(label->rectTransform(), {24.f, Metrics::ButtonLip}, {24.f, 0.f});
  return button;
}

engine::Button* MakeButton(engine::Image* face) {
  face->raycastTarget = true;
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  button->SetTargetGraphic(face);
  face->gameObject()->AddComponent<ButtonAudio>();
  return button;
}

engine::Label* CaptionOf(const engine::Button* button) {
  if (button == nullptr) return nullptr;
  engine::Transform* caption = button->transform()->Find("Label");
  return caption != nullptr ? caption->gameObject()->GetComponent<engine::Label>() : nullptr;
}

engine::Button* CreateCloseButton(engine::Transform* parent, const std::string& name) {
  engine::Image* face = CreateImage(parent, name, "UI/button_close");
  face->rectTransform()->SetSizeDelta({112.f, 120.f});
  return MakeButton(face);
}

engine::Button* CreatePanelCloseButton(engine::RectTransform* panel) {
  engine::Button* close = CreateCloseButton(panel);
  engine::RectTransform* rect = RectOf(close);
  rect->SetAnchors({1.f, 1.f}, {1.f, 1.f});
  rect->SetAnchoredPosition({-72.f, -64.f});
  return close;
}

Card CreateCard(engine::Transform* parent, const std::string& name, engine::Vector2 size, const std::string& title,
                engine::Color header, CardClose close) {
  Card card;
  card.panel = CreatePanel(parent, name, size);
  card.header = CreatePanelHeader(card.panel, header);
  card.header->raycastTarget = false;
  card.title = CreateLabel(card.header->rectTransform(), "Title", title, TextStyle::Title, Colors::OnAccent);
  // Clear of the close button on the right, and as far in on the left so that it stays centred.
  const float side = close == CardClose::Button ? 150.f : 40.f;
  Stretch(card.title->rectTransform(), {side, 8.f}, {side, 0.f});
  FitText(card.title, TextFit::OneLine, 36);
  if (close == CardClose::Button) card.close = CreatePanelCloseButton(card.panel);
  return card;
}

engine::InputField* CreateTextField(engine::Transform* parent, const std::string& name, const std::string& placeholder,
                                    TextStyle style, engine::Color face) {
  engine::Image* image = CreateImage(parent, name, "UI/bar_track", face);
  // Set outright, because CreateImage slices only when a sprite loaded and has a border.
  image->type = engine::Image::Type::Sliced;
  auto* field = image->gameObject()->AddComponent<engine::InputField>();
  field->SetTargetGraphic(image);

  engine::Label* hint = CreateLabel(image->rectTransform(), "Placeholder", placeholder, style, Colors::PlumSoft);
  hint->alignment = engine::TextAnchor::MiddleLeft;
  hint->fontStyle = engine::FontStyle::Italic;
  hint->raycastTarget = false;
  Stretch(hint->rectTransform(), {36.f, 0.f}, {36.f, 0.f});

  engine::Label* text = CreateLabel(image->rectTransform(), "Text", "", style, Colors::Plum);
  text->alignment = engine::TextAnchor::MiddleLeft;
  text->raycastTarget = false;
  // The same insets as the hint's, so typed text begins where the placeholder did.
  Stretch(text->rectTransform(), {36.f, 0.f}, {36.f, 0.f});

  field->SetTextComponent(text);
  field->SetPlaceholder(hint);
  return field;
}

engine::Slider* CreateProgressBar(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                  engine::Color fill) {
  engine::Image* track = CreateImage(parent, name, "UI/bar_track");
  track->rectTransform()->SetSizeDelta(size);
  track->raycastTarget = false;
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  // With no transition, the non-interactive state set next does not change how the bar looks.
  slider->transition = engine::Selectable::Transition::None;
  slider->SetInteractable(false);

  engine::RectTransform* area = CreateRect(track->rectTransform(), "Fill Area");
  // The area leaves a rim of track visible, 6 at the sides and bottom and 4 at the top: a 600x48
  // bar has room for a fill of 588x38.
  Stretch(area, {6.f, 6.f}, {6.f, 4.f});
  engine::Image* fillImage = CreateImage(area, "Fill", "UI/bar_fill", fill);
  fillImage->raycastTarget = false;
  Stretch(fillImage->rectTransform());
  slider->SetFillRect(fillImage->rectTransform());
  slider->SetValueWithoutNotify(0.f);
  // The fill has just been stretched over the whole area, so the visuals are refreshed here to
  // draw the bar at 0 before its first real value arrives.
  slider->UpdateVisuals();
  return slider;
}

engine::Image* CreateBadge(engine::Transform* parent, const std::string& name) {
  engine::Image* badge = CreateImage(parent, name, "UI/badge");
  badge->rectTransform()->SetSizeDelta({56.f, 56.f});
  badge->raycastTarget = false;
  engine::Label* count = CreateLabel(badge->rectTransform(), "Label", "", TextStyle::Small, Colors::OnAccent);
  // Overrides the Small style, which would give 36 in normal weight.
  count->fontSize = 30;
  count->fontStyle = engine::FontStyle::Bold;
  Stretch(count->rectTransform());
  return badge;
}

}  // namespace UiKit
