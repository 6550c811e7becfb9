#pragma once

#include "engine/core/component.h"

// Opens the consent test-device panel; a button on the same object opens it when tapped.
class ButtonShowDebugMenu : public engine::Behaviour {
 public:
  void ShowDebugMenu();

 protected:
  void Start() override;
};
