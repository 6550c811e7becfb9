#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/theme/theme_property.h"
#include "app/theme/themed_item_base.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

// Gives an image the current theme's picture of the same name (or the name its entry for
// that theme says) and that entry's anchored position. A name the theme lacks leaves the
// image as it is.
class ThemedImage : public ThemedItemBase {
 public:
  bool setNativeSizeOnChange = true;
  engine::Ref<engine::Image> m_Image;  // null: the image on the same object
  std::vector<ImageThemeProperty> customImageProperties;
  // The picture's name in every theme: the image's sprite's name when set up, unless a name
  // was given first (Add gives one, for images built in code before their picture is known).
  std::string originalImageFileName;

  // Puts a themed image on `image` showing the theme's picture `spriteName` once active.
  static ThemedImage* Add(engine::Image* image, const std::string& spriteName, bool setNativeSizeOnChange = false);

  void Initialize() override;
  void OnThemeChanged() override;
  void CopyCurrentValue(const std::shared_ptr<ThemeAssetCollection>& targetTheme) override;

 private:
  engine::Image* TargetImage();
  void LoadImage(const std::string& name);
};
