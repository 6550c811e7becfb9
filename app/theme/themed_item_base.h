#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"

class ThemeAssetCollection;

// A component that follows the current theme. It applies the theme once when its object
// first becomes active (so a theme set before a screen loads styles all of it) and, when the
// manager says so, again on every ThemeManager::OnThemeChange.
class ThemedItemBase : public engine::Behaviour {
 public:
  void Awake() final;
  void OnDestroy() final;

  virtual void Initialize();
  virtual void OnThemeChanged() = 0;
  // Stores the component's present look as its entry for `targetTheme` (an authoring aid).
  virtual void CopyCurrentValue(const std::shared_ptr<ThemeAssetCollection>& targetTheme) = 0;

  bool initialized() const { return m_initialized; }

 protected:
  // The manager's current theme (never null).
  static ThemeAssetCollection* Current();

 private:
  engine::Subscription m_themeChange;
  bool m_initialized = false;
};
