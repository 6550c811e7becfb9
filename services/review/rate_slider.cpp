/*
 * Lit stars follow the slider through a subscription; the value it already has at start is applied
 * by hand, as no event announces it.
 */
#include "services/review/rate_slider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

void RateSlider::Start() {
  engine::Slider* slider = m_Slider.Get();
  if (slider == nullptr) return;
  engine::Ref<RateSlider> self(this);
  m_changed = slider->onValueChanged.Subscribe([self](float value) {
    if (RateSlider* live = self.Get()) live->OnSliderChange(value);
  });
  OnSliderChange(slider->value());
}

void RateSlider::OnSliderChange(float value) {
  // Compared as doubles, since 0 - 1 in size_t would wrap: 0 lights none, 3.7 lights stars 0 to 2.
  const double lit = std::trunc(static_cast<double>(value));
  for (size_t i = 0; i < stars.size(); ++i)
    if (engine::Image* star = stars[i].Get()) star->gameObject()->SetActive(static_cast<double>(i) <= lit - 1.0);
}
