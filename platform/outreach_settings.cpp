#include "platform/outreach_settings.h"

#include <optional>

#include "engine/core/world_local.h"

namespace {

engine::WorldLocal<std::optional<ServiceConfig>> g_config;

}  // namespace

const ServiceConfig& OutreachSettings::Config() {
  std::optional<ServiceConfig>& held = g_config.Get();
  if (!held) held = ServiceConfig::Read("outreach.json");
  return *held;
}

const nlohmann::ordered_json* OutreachSettings::StandIn() { return Config().Object("localStandIn"); }
