#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Label;
}

// A label that shows "<prefix><whole number>" and rebuilds its text only when the number
// changes, into a buffer it keeps; the coin and candy counters use it every frame.
class NumberDisplay : public engine::Behaviour {
 public:
  engine::Ref<engine::Label> m_Text;  // the first label among the children when not set
  int expectedStringLength = 15;
  std::string prefix;

  // Truncates toward zero; does nothing when that number is already showing.
  void SetText(float value);
  int currentValue() const { return m_CurrentValue; }

  void Awake() override;

 private:
  void Rebuild();

  std::string m_Buffer;
  int m_CurrentValue = 0;
};
