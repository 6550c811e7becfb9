/*
 * Compares themes by name, so two separate objects for one theme match; null matches nothing.
 */
#include "app/theme/theme_property.h"

#include "app/theme/theme_asset_collection.h"

bool ThemePropertyBase::IsFor(const ThemeAssetCollection* other) const {
  return theme != nullptr && other != nullptr && theme->name() == other->name();
}
