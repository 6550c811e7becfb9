#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Label;
}

// Localizes a rich-text label by key every time it is enabled, optionally filling "{0}"
// with a whole number.
class LocalizedRichTextById : public engine::Behaviour {
 public:
  std::string id;
  bool hasParam = false;
  int param = 0;
  // The label; its own object's when not set.
  engine::Ref<engine::Label> m_Text;

  void OnEnable() override;
};
