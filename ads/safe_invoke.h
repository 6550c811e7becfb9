#pragma once

#include <exception>
#include <utility>

#include "engine/core/debug.h"

namespace Kestrova::AdsMediation {

// Calls a caller's callback when it is set. A callback that throws is logged as an exception
// and the ads core carries on, so its flags, events and overlay still end as they should.
template <class F, class... Args>
void SafeInvoke(const F& callback, Args&&... args) {
  if constexpr (requires { static_cast<bool>(callback); }) {
    if (!static_cast<bool>(callback)) return;
  }
  try {
    callback(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  } catch (...) {
    engine::Debug::LogException("Ad callback threw an unknown exception");
  }
}

}  // namespace Kestrova::AdsMediation
