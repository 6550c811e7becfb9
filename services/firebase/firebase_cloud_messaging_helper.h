#pragma once

#include "engine/core/component.h"

// Listens to push messages once analytics readiness is good: the token is taken and not used
// further, and each message's sender is written to the log. The client is subscribed once
// per world, however many helpers are made and however often readiness is raised again.
class FirebaseCloudMessagingHelper : public engine::Behaviour {
 public:
  // The analytics readiness the helper was given; false until then.
  static bool initSuccess();

 protected:
  void Awake() override;
};
