#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Label;
}

// A dialog that collects error text for testers; it survives scene loads until closed.
class ErrorDialog : public engine::Behaviour {
 public:
  engine::Ref<engine::Label> errorText;

  void SetText(const std::string& text);
  void AddText(const std::string& text);
  void Close();

  void Start() override;
};
