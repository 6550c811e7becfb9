#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Label;
}

// Shows "<prefix>v<version> (<build code>)".
class AppVersionText : public engine::Behaviour {
 public:
  std::string prefix;
  engine::Ref<engine::Label> versionText;  // the label on the same object when not set
  bool dontDestroyOnLoad = false;

  static std::string VersionString(const std::string& prefix);

  void Start() override;
};
