#pragma once

#include <vector>

#include "engine/core/application.h"
#include "engine/core/component.h"

// Hides its object on the listed platforms.
class PlatformCheckSwitchActive : public engine::Behaviour {
 public:
  std::vector<engine::RuntimePlatform> deactivePlatforms;
  bool active = true;

  void Start() override;
};
