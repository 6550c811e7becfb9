#pragma once

#include <optional>
#include <vector>

#include "app/theme/theme_property.h"
#include "engine/core/component.h"

namespace engine {
class GameObject;
}

// Shows the objects of the entry for the current theme and hides the others; the default
// theme's entry shows when no other entry is for the current theme. Chosen once, when the
// object is created (or on the first GetCurrentGameObjects, if that comes first).
class ThemedObject : public engine::Behaviour {
 public:
  std::vector<GameObjectThemeProperty> themeObjectsData;
  // Only choose the entry; leave every object's active flag alone.
  bool referenceOnly = false;
  std::optional<GameObjectThemeProperty> currentThemeObjectData;
  bool initialized = false;

  void Awake() override;
  // The live objects of the chosen entry.
  std::vector<engine::GameObject*> GetCurrentGameObjects();

 private:
  void Setup();
};
