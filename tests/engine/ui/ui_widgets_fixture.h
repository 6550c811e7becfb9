/*
 * Builds ready-made widgets for tests: buttons, toggles, sliders, input fields and scroll views.
 * Each builder makes a rect under the given parent, gives it a background, adds the behaviour
 * component and connects the child rects and graphics that component drives. They share a few
 * layout helpers and two sprite painters whose results are kept for the whole run. The returned
 * raw pointers refer to components living on the new game objects.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_core_harness.h"

// Builders for the widgets as the game's templates put them together, and a world to try
// them in: 540×960 screen pixels, one overlay canvas without scaling, so canvas units are
// screen pixels and the canvas centre is (270, 480).
namespace widgets {

using namespace engine;

// Shared palette; inline gives the whole test program one copy of each colour, however many
// sources include this header.
inline const Color kInk{0.33f, 0.30f, 0.40f, 1.f};
inline const Color kCream{1.f, 0.97f, 0.93f, 1.f};
inline const Color kPink{0.98f, 0.76f, 0.82f, 1.f};
inline const Color kMint{0.70f, 0.91f, 0.82f, 1.f};
inline const Color kLilac{0.80f, 0.76f, 0.95f, 1.f};
inline const Color kSky{0.72f, 0.86f, 0.97f, 1.f};
inline const Color kButter{0.99f, 0.92f, 0.68f, 1.f};
inline const Color kPeach{1.f, 0.84f, 0.72f, 1.f};
inline const Color kMist{0.92f, 0.90f, 0.97f, 1.f};  // wells: tracks, boxes, fields

// A white rounded rectangle, sliced so that its corners keep their radius.
inline std::shared_ptr<Sprite> RoundedSprite() {
  // Painted on the first call and shared from then on, so a change to the returned sprite would
  // show in each widget that uses it.
  static std::shared_ptr<Sprite> sprite = [] {
    constexpr int size = 64, radius = 22;
    auto texture = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const float cx = std::clamp(static_cast<float>(x) + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
        const float cy = std::clamp(static_cast<float>(y) + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
        // Distance to the nearest corner centre. The first pixel is 21.5 away from it on both
        // axes, d = 30.4, beyond the radius of 22 and so fully clear.
        const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
        texture->SetPixel(x, y, Color{1.f, 1.f, 1.f, std::clamp(static_cast<float>(radius) - d + 0.5f, 0.f, 1.f)});
      }
    }
    texture->Apply();
    auto s = Sprite::Create(texture, Rect{0, 0, size, size});
    // Borders of 22 leave 64 - 44 = 20 pixels in the middle to stretch, and the corners stay out
    // of it.
    s->border = {radius, radius, radius, radius};
    return s;
  }();
  return sprite;
}

// A white disc with a soft lilac-grey rim: slider knobs.
inline std::shared_ptr<Sprite> DiscSprite(bool rim = false) {
  static std::shared_ptr<Sprite> sprites[2];
  // A reference into the cache, so the assignment at the end fills the slot for this rim choice
  // and later calls return early.
  std::shared_ptr<Sprite>& sprite = sprites[rim ? 1 : 0];
  if (sprite) return sprite;
  constexpr int size = 64;
  auto texture = std::make_shared<Texture2D>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - size / 2.f, static_cast<float>(y) + 0.5f - size / 2.f);
      // The rim starts 26 pixels from the centre and reaches its full colour at 27, a one pixel
      // blend. Without a rim the blend stays at 0 and the disc is white.
      const float edge = rim ? std::clamp(d - (size / 2.f - 6.f), 0.f, 1.f) : 0.f;
      const Color body = Color::Lerp(Color::white(), Color{0.70f, 0.66f, 0.80f, 1.f}, edge);
      texture->SetPixel(x, y, Color{body.r, body.g, body.b, std::clamp(size / 2.f - d, 0.f, 1.f)});
    }
  texture->Apply();
  sprite = Sprite::Create(texture, Rect{0, 0, size, size});
  return sprite;
}

inline RectTransform* Box(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
  return UiHarness::NewCentred(name, parent, position, size);
}

// Follows the parent's size. The minimum offset moves the lower left corner and the maximum the
// upper right, so an inset is a positive minimum with a negative maximum: {24, 0} and {-12, 0}
// leave 24 free on the left and 12 on the right.
inline RectTransform* Stretched(const std::string& name, Transform* parent, Vector2 offsetMin = {}, Vector2 offsetMax = {}) {
  RectTransform* rect = UiHarness::NewRect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  rect->SetOffsetMin(offsetMin);
  rect->SetOffsetMax(offsetMax);
  return rect;
}

inline Image* Panel(RectTransform* rect, Color color, bool rounded = true) {
  auto* image = rect->gameObject()->AddComponent<Image>();
  image->color = color;
  // Without rounding the image keeps no sprite and draws as a plain rectangle.
  if (rounded) {
    image->sprite = RoundedSprite();
    image->type = Image::Type::Sliced;
  }
  return image;
}

inline Label* Text(RectTransform* rect, const std::string& text, int size, Color color = kInk,
                   TextAnchor alignment = TextAnchor::MiddleLeft) {
  auto* label = rect->gameObject()->AddComponent<Label>();
  label->SetText(text);
  label->fontSize = size;
  label->color = color;
  label->alignment = alignment;
  // Keeps the pointer for the widget underneath the text.
  label->raycastTarget = false;
  return label;
}

inline Button* MakeButton(Transform* parent, const std::string& name, Vector2 position, Vector2 size, Color color,
                          const std::string& caption = "") {
  RectTransform* rect = Box(name, parent, position, size);
  Panel(rect, color);
  auto* button = rect->gameObject()->AddComponent<Button>();
  // An empty caption creates no label child at all, so code that looks for "Text" must expect to
  // find nothing.
  if (!caption.empty()) Text(Stretched("Text", rect, {24, 0}, {-12, 0}), caption, 26);
  return button;
}

// A rounded box with a check mark (a smaller filled box) shown while on.
inline Toggle* MakeToggle(Transform* parent, const std::string& name, Vector2 position, float size = 60.f,
                          Color on = kMint) {
  RectTransform* rect = Box(name, parent, position, {size, size});
  Panel(rect, kMist);
  // 18% is left free on each side: a box of 60 has insets of 10.8 and a mark of 38.4.
  RectTransform* mark = Stretched("Checkmark", rect, {size * 0.18f, size * 0.18f}, {-size * 0.18f, -size * 0.18f});
  Image* check = Panel(mark, on);
  check->raycastTarget = false;
  auto* toggle = rect->gameObject()->AddComponent<Toggle>();
  // The toggle is told which graphic stands for its state; the box behind it stays visible either
  // way.
  toggle->SetGraphic(check);
  return toggle;
}

// A track with a fill and a round handle; the handle area is inset by half a handle so the
// handle stays on the track at both ends. Taller than wide: an upright slider, bottom to top.
inline Slider* MakeSlider(Transform* parent, const std::string& name, Vector2 position, Vector2 size, Color fill = kPink) {
  RectTransform* rect = Box(name, parent, position, size);
  auto* slider = rect->gameObject()->AddComponent<Slider>();
  // A square counts as lying, since the comparison is strict.
  const bool upright = size.y > size.x;
  const float thickness = upright ? size.x : size.y;
  // Both insets take 64% of the thickness and leave 36% for the track. A 400×80 slider has insets
  // of 25.6 and a track 28.8 high.
  const float inset = thickness * 0.32f;  // each side of the track, across it
  const Vector2 trackMin = upright ? Vector2{inset, 0} : Vector2{0, inset};
  Panel(Stretched("Background", rect, trackMin, -trackMin), kMist);
  RectTransform* fillArea = Stretched("Fill Area", rect, trackMin, -trackMin);
  RectTransform* fillRect = Stretched("Fill", fillArea);
  // The fill ignores the pointer, so presses on it reach the background of the track.
  Panel(fillRect, fill)->raycastTarget = false;
  const float handle = thickness;
  // Half a handle is kept free at both ends along the track: with a 400×80 slider the handle's
  // centre travels from 40 to 360.
  const Vector2 areaMin = upright ? Vector2{0, handle / 2} : Vector2{handle / 2, 0};
  RectTransform* area = Stretched("Handle Slide Area", rect, areaMin, -areaMin);
  // Across the track the handle is anchored to both edges and adds no size, so it takes the full
  // thickness; along it the length is fixed. Equal lengths keep the knob round.
  RectTransform* handleRect = upright ? UiHarness::NewRect("Handle", area, {0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, handle})
                                      : UiHarness::NewRect("Handle", area, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {handle, 0});
  Image* knob = handleRect->gameObject()->AddComponent<Image>();
  knob->sprite = DiscSprite(true);
  knob->color = Color::white();
  // The knob, not the track, shows the hover and press tints.
  slider->SetTargetGraphic(knob);
  if (upright) slider->SetDirection(Slider::Direction::BottomToTop);
  // The moving parts are handed over last, when they already sit inside the areas that bound their
  // travel.
  slider->SetFillRect(fillRect);
  slider->SetHandleRect(handleRect);
  return slider;
}

inline InputField* MakeInputField(Transform* parent, const std::string& name, Vector2 position, Vector2 size,
                                  const std::string& placeholder = "Name") {
  RectTransform* rect = Box(name, parent, position, size);
  Panel(rect, kMist);
  auto* field = rect->gameObject()->AddComponent<InputField>();
  // Text and hint have the same insets and font size, so the hint stands exactly where typed text
  // will appear.
  Label* text = Text(Stretched("Text", rect, {20, 0}, {-20, 0}), "", 28);
  Label* hint = Text(Stretched("Placeholder", rect, {20, 0}, {-20, 0}), placeholder, 28,
                     Color{kInk.r, kInk.g, kInk.b, 0.45f});
  hint->fontStyle = FontStyle::Italic;
  field->SetTextComponent(text);
  field->SetPlaceholder(hint);
  return field;
}

// A clipped viewport filling the scroll rect, with a content rect pinned to its top edge
// (pivot at the top) of the given size.
inline ScrollRect* MakeScrollRect(Transform* parent, const std::string& name, Vector2 position, Vector2 size,
                                  Vector2 contentSize) {
  RectTransform* rect = Box(name, parent, position, size);
  Panel(rect, kMist);
  auto* scroll = rect->gameObject()->AddComponent<ScrollRect>();
  RectTransform* viewport = Stretched("Viewport", rect);
  // Clips whatever part of the content reaches beyond the viewport, which is as large as the
  // scroll rect itself.
  viewport->gameObject()->AddComponent<RectMask2D>();
  // Anchors and pivot all sit at the top left corner, so a larger content grows to the right and
  // down while its first line stays in place. A content 1000 high in a view of 400 leaves 600 to
  // scroll.
  RectTransform* content = UiHarness::NewRect("Content", viewport, {0, 1}, {0, 1}, {0, 1}, {0, 0}, contentSize);
  scroll->SetViewport(viewport);
  scroll->SetContent(content);
  return scroll;
}

}  // namespace widgets
