/*
 * Passes event names to the sender installed for the current world, or to the debug log when that
 * sender is empty.
 */
#include "app/analytics_hook.h"

#include "engine/core/debug.h"
#include "engine/core/world_local.h"

namespace {

engine::WorldLocal<AnalyticsHook::Sender> g_sender;

}  // namespace

void AnalyticsHook::LogEvent(std::string_view eventName) {
  std::string name(eventName);
  if (AnalyticsHook::Sender& sender = g_sender.Get()) {
    sender(name);
    return;
  }
  engine::Debug::Log("Analytics event: " + name);
}

void AnalyticsHook::SetSender(Sender sender) { g_sender.Get() = std::move(sender); }
