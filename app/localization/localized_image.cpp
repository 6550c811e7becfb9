/*
 * Swaps the picture of an image to suit the current language, looking the image up once and the
 * language at every enable.
 */
#include "app/localization/localized_image.h"

#include "app/localization/localization_controller.h"
#include "app/localization/supported_language.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

void LocalizedImage::OnEnable() {
  if (!m_Image) m_Image = GetComponent<engine::Image>();
  engine::Image* image = m_Image.Get();
  if (image == nullptr) {
    engine::Debug::LogWarning("LocalizedImage on " + gameObject()->name() + " has no image");
    return;
  }
  const std::string language = LocalizationController::CurrentLanguage();
  std::shared_ptr<engine::Sprite> sprite;
  if (language == SupportedLanguage::vietnamese) sprite = m_VietnameseSprite;
  else if (language == SupportedLanguage::english) sprite = m_EnglishSprite;
  // A drawing left unset keeps the current picture rather than blanking it.
  if (sprite != nullptr) image->sprite = sprite;
  // Comes after the sprite change so that the size is taken from the new picture, and runs even
  // when the picture stayed the same.
  image->SetNativeSize();
}
