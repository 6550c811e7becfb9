#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Graphic;
class RawImage;
class Slider;
class Texture2D;
class Transform;

// Hue, saturation and value, each 0..1 (hue 0 and 1 are both red).
struct HSV {
  float h = 0.f;
  float s = 0.f;
  float v = 0.f;
};
HSV RGBToHSV(Color color);
Color HSVToRGB(float h, float s, float v, float alpha = 1.f);

// An HSV colour chooser over three sliders (0..1 each): hue, saturation and value. Each
// slider's background raw image shows what moving it would give: a hue rainbow, and
// saturation and value ramps that follow the other two. An optional preview graphic shows
// the colour.
//
// CurrentColor answers exactly the colour last set (alpha included) until a slider moves;
// then it is the sliders' colour with the alpha kept. Greys and black keep the hue (and
// black the saturation) the sliders had, since they do not define one.
class ColorPicker : public Behaviour {
 public:
  ColorPicker();
  ~ColorPicker() override;

  // Fires with the new colour when a slider moves, and on SetCurrentColor when it changes.
  Event<Color> onValueChanged;

  Color CurrentColor() const { return m_color; }
  void SetCurrentColor(Color color);
  void SetCurrentColorWithoutNotify(Color color);
  HSV hsv() const { return {m_h, m_s, m_v}; }

  void SetSliders(Slider* hue, Slider* saturation, Slider* value);
  Slider* hueSlider() const;
  Slider* saturationSlider() const;
  Slider* valueSlider() const;
  void SetBackgrounds(RawImage* hue, RawImage* saturation, RawImage* value);
  void SetPreview(Graphic* preview);

  // Builds a picker of `size` canvas units under `parent`: three slider rows, each a
  // gradient track with a round handle, with backgrounds and sliders wired.
  static ColorPicker* Create(Transform* parent, Vector2 size);

  void Awake() override;

 private:
  void OnSliderMoved();
  void ShowOnSliders();
  void Repaint();

  Color m_color = Color::white();
  float m_h = 0.f, m_s = 0.f, m_v = 1.f;
  Ref<Slider> m_hueSlider, m_saturationSlider, m_valueSlider;
  Ref<RawImage> m_hueBackground, m_saturationBackground, m_valueBackground;
  Ref<Graphic> m_preview;
  Subscription m_hueChanged, m_saturationChanged, m_valueChanged;
  std::shared_ptr<Texture2D> m_hueTexture, m_saturationTexture, m_valueTexture;
};

}  // namespace engine
