/*
 * Shows the current theme's picture on an image, looked up by a name that stays the same across
 * themes. Waking or a theme change leads to OnThemeChanged, which picks the entry for the theme
 * and passes a picture name to LoadImage. The name has to be known before the first swap, so
 * Initialize records it before the base class applies the theme.
 */
#include "app/theme/themed_image.h"

#include "app/theme/theme_asset_collection.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

ThemedImage* ThemedImage::Add(engine::Image* image, const std::string& spriteName, bool setNativeSize) {
  // Outside a scene build an active object wakes the new component at once, before these
  // fields are set; it then takes the theme's picture here.
  auto* themed = image->gameObject()->AddComponent<ThemedImage>();
  themed->m_Image = image;
  themed->originalImageFileName = spriteName;
  themed->setNativeSizeOnChange = setNativeSize;
  if (themed->initialized()) themed->OnThemeChanged();
  return themed;
}

engine::Image* ThemedImage::TargetImage() {
  if (!m_Image) m_Image = GetComponent<engine::Image>();
  return m_Image.Get();
}

void ThemedImage::Initialize() {
  engine::Image* image = TargetImage();
  // A name given beforehand wins over the sprite's own name.
  if (originalImageFileName.empty() && image != nullptr && image->sprite != nullptr) {
    originalImageFileName = image->sprite->name();
  }
  ThemedItemBase::Initialize();
}

void ThemedImage::OnThemeChanged() {
  ThemeAssetCollection* current = Current();
  // The first matching entry decides and ends the search. Without one, only the picture changes
  // and the position stays where it is.
  for (const ImageThemeProperty& property : customImageProperties) {
    if (!property.IsFor(current)) continue;
    LoadImage(property.customImageFileName.empty() ? originalImageFileName : property.customImageFileName);
    if (engine::Image* image = TargetImage()) image->rectTransform()->SetAnchoredPosition(property.anchoredPosition);
    // Runs after the picture and position are set, even when the theme had no such picture.
    if (property.imageThemeChangeEvent) property.imageThemeChangeEvent(property);
    return;
  }
  LoadImage(originalImageFileName);
}

void ThemedImage::LoadImage(const std::string& name) {
  engine::Image* image = TargetImage();
  if (image == nullptr || name.empty()) return;
  std::shared_ptr<engine::Sprite> sprite = Current()->GetImage(name);
  if (!sprite) return;
  image->sprite = sprite;
  // A picture with a border is drawn sliced, whatever the theme it came from.
  const engine::Sprite::Border& border = sprite->border;
  const bool hasBorder = border.left > 0 || border.bottom > 0 || border.right > 0 || border.top > 0;
  // Only a Simple image is switched, so another type chosen for it is kept.
  if (image->type == engine::Image::Type::Simple && hasBorder) {
    image->type = engine::Image::Type::Sliced;
  }
  if (setNativeSizeOnChange) image->SetNativeSize();
}

void ThemedImage::CopyCurrentValue(const std::shared_ptr<ThemeAssetCollection>& targetTheme) {
  engine::Image* image = TargetImage();
  if (image == nullptr || !targetTheme) return;
  for (ImageThemeProperty& property : customImageProperties) {
    if (property.IsFor(targetTheme.get())) {
      // An existing entry gets just the new position; its picture name and callback stay.
      property.anchoredPosition = image->rectTransform()->anchoredPosition();
      return;
    }
  }
  ImageThemeProperty property;
  property.theme = targetTheme;
  property.anchoredPosition = image->rectTransform()->anchoredPosition();
  // The new entry has no picture name of its own, so OnThemeChanged uses originalImageFileName for
  // it.
  customImageProperties.push_back(std::move(property));
}
