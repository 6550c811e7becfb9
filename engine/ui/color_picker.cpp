/*
 * Converts between RGB and HSV, and keeps three sliders, their gradient strips and a preview in
 * step with one colour. Hue, saturation and value are stored beside the RGB colour, because a grey
 * or black colour cannot give them back. A colour set by code flows from RGB to the stored HSV and
 * on to the sliders without notification; a slider move flows the other way and then notifies
 * listeners. Both paths end in a repaint of whatever backgrounds and preview are attached. The
 * static builder creates the row objects first and then hands their parts to the picker.
 */
#include "engine/ui/color_picker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace engine {

namespace {

constexpr int kHueWidth = 256;
constexpr int kRampWidth = 64;

std::shared_ptr<Texture2D> MakeStrip(int width, const char* name) {
  auto texture = std::make_shared<Texture2D>(width, 1);
  texture->name = name;
  return texture;
}

// A white disc with a soft grey rim, anti-aliased; shared by every picker's handles.
std::shared_ptr<Sprite> HandleSprite() {
  // Only a weak reference is kept, so the sprite is freed with its last user and built again on
  // the next request.
  static std::weak_ptr<Sprite> cached;
  if (auto sprite = cached.lock()) return sprite;
  constexpr int size = 64;
  auto texture = std::make_shared<Texture2D>(size, size);
  texture->name = "ColorPicker handle";
  const float centre = (size - 1) * 0.5f;
  const float outer = size * 0.5f - 1.f, rim = 5.f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
      // Coverage fades over one pixel around the outer radius of 31: it is 1 up to d = 30.5, 0.5
      // at 31 and 0 from 31.5. The rim blend does the same around radius 26.
      const float coverage = Mathf::Clamp01(outer - d + 0.5f);
      const float inRim = Mathf::Clamp01(d - (outer - rim) + 0.5f);
      const Color body = Color::Lerp(Color::white(), Color{0.62f, 0.6f, 0.68f, 1.f}, inRim);
      texture->SetPixel(x, y, Color{body.r, body.g, body.b, coverage});
    }
  }
  texture->Apply();
  auto sprite = Sprite::Create(texture, Rect{0.f, 0.f, static_cast<float>(size), static_cast<float>(size)});
  cached = sprite;
  return sprite;
}

RectTransform* MakeRect(const char* name, Transform* parent) {
  GameObject* object = GameObject::Create(name, parent);
  if (parent != nullptr) object->SetLayer(parent->gameObject()->layer());
  return object->AddComponent<RectTransform>();
}

void Stretch(RectTransform* rect, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin = {}, Vector2 offsetMax = {}) {
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetSizeDelta({0.f, 0.f});
  rect->SetAnchoredPosition({0.f, 0.f});
  rect->SetOffsetMin(offsetMin);
  rect->SetOffsetMax(offsetMax);
}

struct Row {
  Slider* slider;
  RawImage* background;
};

// Builds one slider row, hung from the parent's top edge. With a row height of 40, index 1 gives
// top = -40, so the row spans -80 to -40.
Row MakeRow(Transform* parent, const char* name, int index, float rowHeight, float handleSize) {
  RectTransform* row = MakeRect(name, parent);
  const float top = -rowHeight * static_cast<float>(index);
  Stretch(row, {0.f, 1.f}, {1.f, 1.f}, {0.f, top - rowHeight}, {0.f, top});
  auto* slider = row->gameObject()->AddComponent<Slider>();

  const float track = std::max(4.f, rowHeight * 0.36f);
  RectTransform* background = MakeRect("Background", row);
  Stretch(background, {0.f, 0.5f}, {1.f, 0.5f}, {handleSize * 0.25f, -track * 0.5f}, {-handleSize * 0.25f, track * 0.5f});
  auto* image = background->gameObject()->AddComponent<RawImage>();

  RectTransform* area = MakeRect("Handle Slide Area", row);
  // The slide area is inset by half a handle at both ends, so a handle centred on either end still
  // lies within the row. The track is inset by only a quarter and so reaches a little past the
  // handle's travel.
  Stretch(area, {0.f, 0.f}, {1.f, 1.f}, {handleSize * 0.5f, 0.f}, {-handleSize * 0.5f, 0.f});
  RectTransform* handle = MakeRect("Handle", area);
  handle->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
  handle->SetSizeDelta({handleSize, handleSize});
  handle->SetAnchoredPosition({0.f, 0.f});
  auto* knob = handle->gameObject()->AddComponent<Image>();
  knob->sprite = HandleSprite();

  slider->SetTargetGraphic(knob);
  slider->SetHandleRect(handle);
  return {slider, image};
}

}  // namespace

HSV RGBToHSV(Color c) {
  const float hi = std::max({c.r, c.g, c.b});
  const float lo = std::min({c.r, c.g, c.b});
  const float span = hi - lo;
  HSV out;
  out.v = hi;
  // Black has no largest channel to divide by, so its saturation is 0.
  out.s = hi > 0.f ? span / hi : 0.f;
  // Equal channels leave no span to divide by; greys return with hue 0, which callers must not
  // take for a real red.
  if (span <= 0.f) return out;
  float h;
  if (hi == c.r)
    h = (c.g - c.b) / span;
  else if (hi == c.g)
    h = 2.f + (c.b - c.r) / span;
  else
    h = 4.f + (c.r - c.g) / span;
  h /= 6.f;
  // Reds leaning to blue come out negative and wrap round: (1, 0, 0.5) gives -0.5, then -0.083
  // after the division, then 0.917.
  if (h < 0.f) h += 1.f;
  out.h = h;
  return out;
}

Color HSVToRGB(float h, float s, float v, float alpha) {
  // Hue is cyclic, so it wraps where saturation and value clamp: 1 becomes 0 and -0.25 becomes
  // 0.75.
  h = h - std::floor(h);
  s = Mathf::Clamp01(s);
  v = Mathf::Clamp01(v);
  const float sector = h * 6.f;
  // The remainder matters when a tiny negative hue rounds up to exactly 1 above: sector 6 then
  // becomes sector 0.
  const int i = static_cast<int>(sector) % 6;
  const float f = sector - std::floor(sector);
  // For h = 0.25 with s = v = 1, the sector is 1.5, so i = 1, f = 0.5, p = 0 and q = 0.5, and the
  // result is (0.5, 1, 0).
  const float p = v * (1.f - s), q = v * (1.f - s * f), t = v * (1.f - s * (1.f - f));
  switch (i) {
    case 0: return {v, t, p, alpha};
    case 1: return {q, v, p, alpha};
    case 2: return {p, v, t, alpha};
    case 3: return {p, q, v, alpha};
    case 4: return {t, p, v, alpha};
    default: return {v, p, q, alpha};
  }
}

ColorPicker::ColorPicker() = default;
ColorPicker::~ColorPicker() = default;

Slider* ColorPicker::hueSlider() const { return m_hueSlider.Get(); }
Slider* ColorPicker::saturationSlider() const { return m_saturationSlider.Get(); }
Slider* ColorPicker::valueSlider() const { return m_valueSlider.Get(); }

void ColorPicker::SetSliders(Slider* hue, Slider* saturation, Slider* value) {
  m_hueSlider = hue;
  m_saturationSlider = saturation;
  m_valueSlider = value;
  for (Slider* slider : {hue, saturation, value}) {
    if (slider == nullptr) continue;
    // The range has to match the stored 0..1 components before ShowOnSliders writes them below.
    slider->SetMinValue(0.f);
    slider->SetMaxValue(1.f);
    slider->SetWholeNumbers(false);
  }
  // Each subscription dies with this picker, so the listeners never outlive it.
  m_hueChanged = hue != nullptr ? hue->onValueChanged.Subscribe([this](float) { OnSliderMoved(); }) : Subscription();
  m_saturationChanged =
      saturation != nullptr ? saturation->onValueChanged.Subscribe([this](float) { OnSliderMoved(); }) : Subscription();
  m_valueChanged = value != nullptr ? value->onValueChanged.Subscribe([this](float) { OnSliderMoved(); }) : Subscription();
  ShowOnSliders();
  Repaint();
}

void ColorPicker::SetBackgrounds(RawImage* hue, RawImage* saturation, RawImage* value) {
  m_hueBackground = hue;
  m_saturationBackground = saturation;
  m_valueBackground = value;
  Repaint();
}

void ColorPicker::SetPreview(Graphic* preview) {
  m_preview = preview;
  Repaint();
}

void ColorPicker::SetCurrentColor(Color color) {
  // Compared before the call below overwrites m_color; setting an equal colour still refreshes the
  // sliders but does not notify.
  const bool changed = !(color == m_color);
  SetCurrentColorWithoutNotify(color);
  if (changed) onValueChanged.Invoke(m_color);
}

void ColorPicker::SetCurrentColorWithoutNotify(Color color) {
  m_color = color;
  const HSV hsv = RGBToHSV(color);
  // Components the colour does not define keep their old values. Setting mid grey while m_h is 0.6
  // stores saturation 0 and value 0.5 but leaves the hue at 0.6; setting black changes only the
  // value.
  if (hsv.s > 0.f && hsv.v > 0.f) m_h = hsv.h;
  if (hsv.v > 0.f) m_s = hsv.s;
  m_v = hsv.v;
  ShowOnSliders();
  Repaint();
}

// Writes without notifying, because OnSliderMoved would replace the exact colour that was set with
// one recomputed from HSV.
void ColorPicker::ShowOnSliders() {
  if (Slider* s = m_hueSlider.Get()) s->SetValueWithoutNotify(m_h);
  if (Slider* s = m_saturationSlider.Get()) s->SetValueWithoutNotify(m_s);
  if (Slider* s = m_valueSlider.Get()) s->SetValueWithoutNotify(m_v);
}

// Reads all the sliders whichever one moved; a missing slider leaves its stored component in use.
// Repainting comes before the event, so listeners find the picker already up to date.
void ColorPicker::OnSliderMoved() {
  if (const Slider* s = m_hueSlider.Get()) m_h = s->value();
  if (const Slider* s = m_saturationSlider.Get()) m_s = s->value();
  if (const Slider* s = m_valueSlider.Get()) m_v = s->value();
  m_color = HSVToRGB(m_h, m_s, m_v, m_color.a);
  Repaint();
  onValueChanged.Invoke(m_color);
}

void ColorPicker::Repaint() {
  if (RawImage* hue = m_hueBackground.Get()) {
    // The rainbow depends on no picker state, so it is filled once. The two ramps below are
    // refilled on each repaint because they follow the other components.
    if (!m_hueTexture) {
      m_hueTexture = MakeStrip(kHueWidth, "ColorPicker hue");
      for (int x = 0; x < kHueWidth; ++x)
        m_hueTexture->SetPixel(x, 0, HSVToRGB(static_cast<float>(x) / (kHueWidth - 1), 1.f, 1.f));
      m_hueTexture->Apply();
    }
    hue->texture = m_hueTexture;
  }
  if (RawImage* saturation = m_saturationBackground.Get()) {
    if (!m_saturationTexture) m_saturationTexture = MakeStrip(kRampWidth, "ColorPicker saturation");
    // Dividing by the width less one makes the last pixel exactly 1, so the ramp covers the
    // slider's full range.
    for (int x = 0; x < kRampWidth; ++x)
      m_saturationTexture->SetPixel(x, 0, HSVToRGB(m_h, static_cast<float>(x) / (kRampWidth - 1), m_v));
    m_saturationTexture->Apply();
    saturation->texture = m_saturationTexture;
  }
  if (RawImage* value = m_valueBackground.Get()) {
    if (!m_valueTexture) m_valueTexture = MakeStrip(kRampWidth, "ColorPicker value");
    for (int x = 0; x < kRampWidth; ++x)
      m_valueTexture->SetPixel(x, 0, HSVToRGB(m_h, m_s, static_cast<float>(x) / (kRampWidth - 1)));
    m_valueTexture->Apply();
    value->texture = m_valueTexture;
  }
  // The preview is drawn opaque even when the current colour has a lower alpha.
  if (Graphic* preview = m_preview.Get()) preview->color = Color{m_color.r, m_color.g, m_color.b, 1.f};
}

void ColorPicker::Awake() { Repaint(); }

ColorPicker* ColorPicker::Create(Transform* parent, Vector2 size) {
  RectTransform* root = MakeRect("ColorPicker", parent);
  root->SetSizeDelta(size);
  const float rowHeight = size.y / 3.f;
  // A height of 300 gives rows of 100 and a handle capped at 56; a height of 150 gives rows of 50
  // and a handle of 40.
  const float handleSize = std::min(rowHeight * 0.8f, 56.f);
  const Row hue = MakeRow(root, "Hue", 0, rowHeight, handleSize);
  const Row saturation = MakeRow(root, "Saturation", 1, rowHeight, handleSize);
  const Row value = MakeRow(root, "Value", 2, rowHeight, handleSize);
  auto* picker = root->gameObject()->AddComponent<ColorPicker>();
  picker->SetBackgrounds(hue.background, saturation.background, value.background);
  picker->SetSliders(hue.slider, saturation.slider, value.slider);
  return picker;
}

}  // namespace engine
