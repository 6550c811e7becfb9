#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/mobile_ads.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Transform;
class World;
}  // namespace engine

// The strip behind a banner: it fills the screen's width where the banner sits, a little
// taller than the banner, so the banner reads as part of the screen rather than as a patch
// over it. Made from the template "BannerBackground" on a canvas of its own, above the
// game's screens and below the ad network's views.
class BannerBackground : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "BannerBackground";
  static constexpr int kSortingOrder = 150;  // over the navigation (100), under the loading overlay (200)
  static constexpr float kMarginPixels = 12.f;

  engine::Ref<engine::RectTransform> strip;
  engine::Ref<engine::Image> face;
  engine::Ref<engine::Image> rim;
  // Bands of falling strength under the rim: a soft edge towards the game.
  std::vector<engine::Ref<engine::Image>> shade;

  // Places the strip behind a banner of that size and position, in screen pixels.
  void Fit(const mobile_ads::AdSize& size, mobile_ads::BannerPosition position);
  // The banner's height in screen pixels, as the ad network lays it out for this screen.
  static float BannerHeightPixels(const mobile_ads::AdSize& size);

  void Update() override;

 private:
  mobile_ads::AdSize m_size = mobile_ads::AdSize::CurrentOrientationAnchoredAdaptive(mobile_ads::AdSize::kFullWidth);
  mobile_ads::BannerPosition m_position = mobile_ads::BannerPosition::Top;
  int m_screenWidth = 0;
  int m_screenHeight = 0;
};

// Builds the template's object tree under `parent`.
engine::GameObject* BuildBannerBackground(engine::Transform* parent);
