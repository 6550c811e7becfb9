#pragma once

#include <functional>

#include "engine/core/component.h"

namespace Kestrova::iOSUtils {

// Tracking authorization. Only one platform asks the player; on this one every answer is
// "not needed" and the component's start does nothing.
class AppTrackingTransparencyHelper : public engine::Behaviour {
 public:
  using StatusCallback = std::function<void(int status)>;

  bool initOnStart = true;

  // Raised by AuthorizationTrackingReceived; one listener per world.
  static StatusCallback& onTrackingStatusReceived();

  // Calls `callback(0)` at once when one is given.
  static void Init(const StatusCallback& callback);
  // Logs "Tracking status received: {status}" and raises onTrackingStatusReceived.
  static void AuthorizationTrackingReceived(int status);

 protected:
  void Start() override {}
};

}  // namespace Kestrova::iOSUtils
