#pragma once

#include "engine/core/component.h"

namespace Kestrova::AdsMediation {

// Opens the mobile ad SDK's ad inspector for testers; an error it reports when it closes is
// written to the log as an error.
class AdInspectorWrapper : public engine::Behaviour {
 public:
  void OpenAdInspector();
};

}  // namespace Kestrova::AdsMediation
