#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/ui_kit_layout.h"
#include "engine/core/math.h"

namespace engine {
class Button;
class Canvas;
class Component;
class GameObject;
class Image;
class InputField;
class Label;
class RectTransform;
class Slider;
class Sprite;
class Transform;
}  // namespace engine

// The game's look in code: the palette, the type sizes and spacing, and builders for the
// pieces every screen is made of. What a theme swaps in is the theme table
// (app/theme/theme_colors.h). content/README.md ("The game's look") is the same
// palette for artists; keep the two in step. Sizes are canvas pixels of the 1080x1920
// screen.
namespace UiKit {

constexpr engine::Color Hex(uint32_t rgb, float alpha = 1.f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
          static_cast<float>(rgb & 0xFF) / 255.f, alpha};
}

namespace Colors {
inline constexpr engine::Color Cream = Hex(0xFFF6EE);         // screen backgrounds
inline constexpr engine::Color Blush = Hex(0xFDE4EE);         // soft backdrops, list stripes
inline constexpr engine::Color Cloud = Hex(0xFFFFFF);         // panel faces
inline constexpr engine::Color Rose = Hex(0xFF8DB3);          // primary accent, panel header bands
inline constexpr engine::Color RoseDeep = Hex(0xD24E7C);      // primary button lip, strong accents
inline constexpr engine::Color Lavender = Hex(0xAE9DF2);      // secondary accent
inline constexpr engine::Color LavenderDeep = Hex(0x735DCB);  // secondary button lip, links
inline constexpr engine::Color Coral = Hex(0xFF8C7E);         // danger buttons, warnings
inline constexpr engine::Color Mint = Hex(0x8FDCC2);          // success, "owned" marks
inline constexpr engine::Color Butter = Hex(0xFFE08A);        // coins, stars, highlights
inline constexpr engine::Color Sky = Hex(0xA8D8F5);           // information, cool accents
inline constexpr engine::Color Plum = Hex(0x5B4566);          // titles and body text
inline constexpr engine::Color PlumSoft = Hex(0x8A7494);      // secondary text, hints
inline constexpr engine::Color OnAccent = Hex(0xFFFFFF);      // text on buttons and header bands
inline constexpr engine::Color Outline = Hex(0xF1E3F2);       // panel rims, dividers
inline constexpr engine::Color Track = Hex(0xEADCF0);         // progress bar tracks
inline constexpr engine::Color Badge = Hex(0xFF5E78);         // notice badges
inline constexpr engine::Color Shadow = Hex(0x5B4566, 0.22f); // drop shadows
inline constexpr engine::Color Shield = Hex(0x000000, 0.7f);  // dimming behind popups
}  // namespace Colors

namespace Metrics {
inline constexpr float ScreenWidth = 1080.f;
inline constexpr float ScreenHeight = 1920.f;
inline constexpr int TitleSize = 64;
inline constexpr int BodySize = 46;
inline constexpr int ButtonSize = 54;
inline constexpr int SmallSize = 36;
inline constexpr float PanelRadius = 48.f;
inline constexpr float ButtonRadius = 48.f;
inline constexpr float Padding = 56.f;       // inside panels
inline constexpr float Gap = 32.f;           // between neighbours
inline constexpr float ButtonHeight = 152.f; // the face is 136, the lip below it 16
inline constexpr float ButtonLip = 16.f;
inline constexpr float HeaderHeight = 136.f;
inline constexpr float BarHeight = 48.f;
}  // namespace Metrics

enum class ButtonStyle { Primary, Secondary, Danger };
enum class TextStyle { Title, Body, Button, Small };

// A sprite of the package ("UI/panel"); logs a warning and answers null when it is missing.
std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path);

// An object with a rect transform on the UI layer.
engine::RectTransform* CreateRect(engine::Transform* parent, const std::string& name);
// The rect of a UI component's object.
engine::RectTransform* RectOf(const engine::Component* component);

// A screen's root: a canvas with a scaler for the 1080x1920 screen. A null parent makes a
// root of the scene being built.
engine::Canvas* CreateScreenCanvas(const std::string& name, engine::Transform* parent = nullptr);
// A plain image (no sprite: a colour fill); `sprite` may be empty. Sliced when the sprite
// has a border.
engine::Image* CreateImage(engine::Transform* parent, const std::string& name, const std::string& sprite,
                           engine::Color color = engine::Color::white());
// A white rounded card with a soft shadow; `size` is the card itself (the shadow picture
// "Background" overhangs it). Put its content under the returned rect.
engine::RectTransform* CreatePanel(engine::Transform* parent, const std::string& name, engine::Vector2 size);
// A coloured band over the top of a panel (rounded like the card), `height` tall.
engine::Image* CreatePanelHeader(engine::RectTransform* panel, engine::Color color = Colors::Rose,
                                 float height = Metrics::HeaderHeight);
// Text in the given style, centred in its rect; titles and buttons are bold.
engine::Label* CreateLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                           TextStyle style = TextStyle::Body, engine::Color color = Colors::Plum);
// How a label's type shrinks, down to a smallest size, so that its text fits its box.
enum class TextFit {
  OneLine,          // captions and titles: one line, never wrapped
  OneLineElseWrap,  // one line while some size fits the box's width, else wrapped lines
  Lines,            // messages: wrapped lines
};
// Fits the label's text to its rect by `fit`, from its size down to `minSize`. OneLineElseWrap
// measures the text now: call it once the label has its text and its place.
void FitText(engine::Label* label, TextFit fit, int minSize);
// A label fitted to its box as wrapped lines.
engine::Label* CreateFittedLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                                 TextStyle style, engine::Color color, int minSize);
// A label showing the localized text of `key`, kept up to date when the language changes,
// fitted to its box as `fit` says.
engine::Label* CreateLocalizedLabel(engine::Transform* parent, const std::string& name, const std::string& key,
                                    TextStyle style, engine::Color color, int minSize, TextFit fit = TextFit::Lines);
// Shows the localized text of its key (the label's text now) and follows language changes.
engine::Label* Localize(engine::Label* label);
// A rounded button with a lip, its caption in a child "Label" and the tap sound.
engine::Button* CreateButton(engine::Transform* parent, const std::string& name, const std::string& caption,
                             ButtonStyle style = ButtonStyle::Primary,
                             engine::Vector2 size = {400.f, Metrics::ButtonHeight});
// Makes a picture a button with the tap sound; its face is the picture.
engine::Button* MakeButton(engine::Image* face);
// A button's caption, the label "Label" of CreateButton; null when it has none.
engine::Label* CaptionOf(const engine::Button* button);
// The round "x" button of a panel's corner, 112x120.
engine::Button* CreateCloseButton(engine::Transform* parent, const std::string& name = "CloseButton");
// The close button set in the panel's top right corner, over its header band.
engine::Button* CreatePanelCloseButton(engine::RectTransform* panel);

// A popup's card: a panel with a header band, its title on one line, and a close button in
// the corner when asked for (the title then keeps clear of it on both sides).
struct Card {
  engine::RectTransform* panel = nullptr;
  engine::Image* header = nullptr;
  engine::Label* title = nullptr;
  engine::Button* close = nullptr;  // null without one
};
enum class CardClose { None, Button };
Card CreateCard(engine::Transform* parent, const std::string& name, engine::Vector2 size, const std::string& title,
                engine::Color header = Colors::Rose, CardClose close = CardClose::None);
// A text field: a soft rounded face named `name` (place and size its rect), a greyed italic
// `placeholder` and the typed text, both inset 36 from the sides.
engine::InputField* CreateTextField(engine::Transform* parent, const std::string& name, const std::string& placeholder,
                                    TextStyle style = TextStyle::Body, engine::Color face = Colors::Cloud);
// A bar that shows a value 0..1 and takes no input: track, "Fill Area", "Fill".
engine::Slider* CreateProgressBar(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                  engine::Color fill = Colors::Rose);
// A small round notice badge, 56x56, with a child "Label" for a count (empty by default).
engine::Image* CreateBadge(engine::Transform* parent, const std::string& name = "Badge");

}  // namespace UiKit
