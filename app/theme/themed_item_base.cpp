/*
 * Applies the theme when a component wakes and, if the manager asks for it, subscribes it to later
 * changes.
 */
#include "app/theme/themed_item_base.h"

#include "app/theme/theme_manager.h"

void ThemedItemBase::Awake() {
  m_initialized = true;
  Initialize();
}

// The subscription's callback holds a raw this, so it must end with the component.
void ThemedItemBase::OnDestroy() { m_themeChange.Reset(); }

void ThemedItemBase::Initialize() {
  ThemeManager* manager = ThemeManager::Instance();
  if (manager->ThemedItemsListenToThemeChange()) {
    m_themeChange = manager->OnThemeChange.Subscribe([this](const std::shared_ptr<ThemeAssetCollection>&) { OnThemeChanged(); });
  }
  OnThemeChanged();
}

ThemeAssetCollection* ThemedItemBase::Current() { return ThemeManager::Instance()->CurrentTheme().get(); }
