#pragma once

#include <optional>

namespace Kestrova::Ump {

// The device plug-in's reading of the stored consent. Each answer is true, false, or nothing
// when the plug-in could not tell (or failed, which is logged). Main thread.
class ConsentChecker {
 public:
  static std::optional<bool> GetCanShowAds();
  static std::optional<bool> IsGdpr();
};

}  // namespace Kestrova::Ump
