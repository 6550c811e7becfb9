#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Font;
class GameObject;
}  // namespace engine

class ThemeAssetCollection;

// What a themed component does under one theme. An entry applies when its theme has the
// current theme's name.
struct ThemePropertyBase {
  std::shared_ptr<ThemeAssetCollection> theme;
  const std::shared_ptr<ThemeAssetCollection>& Theme() const { return theme; }
  bool IsFor(const ThemeAssetCollection* other) const;
};

struct UIThemeProperty : ThemePropertyBase {
  engine::Vector2 anchoredPosition;
};

struct ImageThemeProperty : UIThemeProperty {
  std::string customImageFileName;  // empty: the image's own picture name
  // Raised after the image took this entry's look.
  std::function<void(const ImageThemeProperty&)> imageThemeChangeEvent;
};

struct TextThemeProperty : UIThemeProperty {
  std::shared_ptr<engine::Font> material;  // the label's face under this theme; null keeps it
  engine::Color color = engine::Color(0.f, 0.f, 0.f, 1.f);
};

struct GameObjectThemeProperty : ThemePropertyBase {
  std::vector<engine::Ref<engine::GameObject>> themeGameObjects;
};
