#include "app/view/screen.h"

#include "app/theme/theme_manager.h"
#include "engine/core/debug.h"
#include "engine/core/world.h"

namespace Zel::View::detail {

void LogMissingPayload(std::string_view screen, std::string_view type) {
  engine::Debug::LogError("The screen \"" + std::string(screen) + "\" opened without its " + std::string(type));
}

void LogWrongPayload(std::string_view screen, std::string_view type) {
  engine::Debug::LogError("The screen \"" + std::string(screen) + "\" takes a " + std::string(type) +
                          "; the payload it was given is of another type");
}

void LogUnwantedPayload(std::string_view screen) {
  engine::Debug::LogError("The screen \"" + std::string(screen) + "\" takes no payload; the one it was given is ignored");
}

std::string ResolveSceneName(std::string_view name, bool themed) {
  if (!themed) return std::string(name);
  std::string theme = "default";
  if (ThemeManager* manager = ThemeManager::Instance())
    if (manager->CurrentTheme()) theme = manager->CurrentTheme()->name();
  const std::string variant = std::string(name) + "_" + theme;
  if (engine::World::Get().IsSceneRegistered(variant)) return variant;
  return std::string(name) + "_default";
}

}  // namespace Zel::View::detail
