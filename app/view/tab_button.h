#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

namespace Zel::View {

// One tab of a TabBar. Subclasses restyle themselves in SetNormal and SetActive.
class TabButton : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> m_RectTransform;  // its own when not set

  // Makes the tab `width` wide with its left edge at `left` (the bar's local x, centre 0).
  virtual void Resize(float width, float left);
  virtual void SetNormal() {}
  virtual void SetActive() {}

  void Awake() override;
};

}  // namespace Zel::View
