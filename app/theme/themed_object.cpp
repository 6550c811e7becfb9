/*
 * Chooses one entry for the current theme, shows its objects and hides those of the others. Setup
 * runs once, from Awake or the first query, so a later theme change does not alter the choice.
 */
#include "app/theme/themed_object.h"

#include "app/theme/theme_asset_collection.h"
#include "app/theme/theme_manager.h"
#include "engine/core/game_object.h"

void ThemedObject::Awake() { Setup(); }

void ThemedObject::Setup() {
  if (initialized) return;
  initialized = true;
  ThemeManager* manager = ThemeManager::Instance();
  const ThemeAssetCollection* current = manager->CurrentTheme().get();
  const ThemeAssetCollection* fallback = manager->DefaultTheme().get();
  auto show = [this](const GameObjectThemeProperty& entry, bool active) {
    if (referenceOnly) return;
    for (const auto& object : entry.themeGameObjects) {
      if (object) object->SetActive(active);
    }
  };
  const GameObjectThemeProperty* defaultEntry = nullptr;
  bool matched = false;
  for (const GameObjectThemeProperty& entry : themeObjectsData) {
    // Default entries wait for the second pass, since whether one shows depends on no other entry
    // matching. If the default theme is current, nothing matches here and its entry shows below.
    if (entry.IsFor(fallback)) {
      defaultEntry = &entry;
      continue;
    }
    const bool active = entry.IsFor(current);
    show(entry, active);
    if (active) {
      currentThemeObjectData = entry;
      matched = true;
    }
  }
  for (const GameObjectThemeProperty& entry : themeObjectsData) {
    // With several default entries, the last one shows and the others are hidden.
    if (entry.IsFor(fallback)) show(entry, !matched && &entry == defaultEntry);
  }
  if (!matched && defaultEntry != nullptr) currentThemeObjectData = *defaultEntry;
}

std::vector<engine::GameObject*> ThemedObject::GetCurrentGameObjects() {
  Setup();
  std::vector<engine::GameObject*> objects;
  if (!currentThemeObjectData) return objects;
  for (const auto& object : currentThemeObjectData->themeGameObjects) {
    // Objects destroyed since the choice are left out.
    if (object) objects.push_back(object.Get());
  }
  return objects;
}
