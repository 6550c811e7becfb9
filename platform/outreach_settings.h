#pragma once

#include "platform/service_config.h"

// The settings of sharing, mail and outside links ("outreach.json"): the support address,
// the social and store links, and how the local stand-ins of the share sheet, the URL
// opener and the device information behave. Read once per world, so a bad file is
// reported once. Main thread only.
class OutreachSettings {
 public:
  static const ServiceConfig& Config();
  // A member of the "localStandIn" object; null when there is none.
  static const nlohmann::ordered_json* StandIn();
};
