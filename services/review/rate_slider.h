#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Slider;
}  // namespace engine

// Lights as many stars as the slider's value: star i (from 0) shows while i <= v - 1, with v
// cut to a whole number.
class RateSlider : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Image>> stars;  // in order, first to last
  engine::Ref<engine::Slider> m_Slider;

  void OnSliderChange(float value);

 protected:
  void Start() override;

 private:
  engine::Subscription m_changed;
};
