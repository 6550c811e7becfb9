#pragma once

#include <string>

#include "engine/core/component.h"

// Hides its own object when the remote number under RMCFkey is 0 (the default is 1).
class GetRemoteConfig : public engine::Behaviour {
 public:
  std::string RMCFkey;  // set before the object starts

 protected:
  void Start() override;
};
