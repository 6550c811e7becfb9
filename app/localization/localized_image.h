#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

// A picture drawn in two languages: every time it is enabled it shows the Vietnamese or the
// English drawing for those languages (others keep the current picture) at its native size.
class LocalizedImage : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Sprite> m_VietnameseSprite;
  std::shared_ptr<engine::Sprite> m_EnglishSprite;
  // The image; its own object's when not set.
  engine::Ref<engine::Image> m_Image;

  void OnEnable() override;
};
