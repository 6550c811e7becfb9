#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Label;
}

// Localizes a plain label by key every time it is enabled.
class LocalizedText : public engine::Behaviour {
 public:
  std::string id;
  // The label; its own object's when not set.
  engine::Ref<engine::Label> m_Text;

  void OnEnable() override;
};
