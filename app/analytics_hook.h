#pragma once

#include <functional>
#include <string>
#include <string_view>

// Where the app shell's own screens send their analytics events. The app shell sits below
// the services layer, so the services layer installs the real sender at start-up; until
// then, and in a world that installed none, events go to the debug log only.
class AnalyticsHook {
 public:
  using Sender = std::function<void(const std::string& eventName)>;

  static void LogEvent(std::string_view eventName);
  // Installs the sender for the current world; an empty one goes back to the log.
  static void SetSender(Sender sender);
};
