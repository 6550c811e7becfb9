/*
 * Draws the strip behind a banner ad, with a rim and a fading shade on the side that faces the
 * game. Fit turns the ad size into a pixel height and lays the parts out from the given screen
 * edge; Update repeats it with the stored size and position when the screen changes. The builder
 * creates the parts and links them before its first Fit.
 */
#include "ads/game/banner_background.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "app/ui_kit.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr float kRimPixels = 3.f;
constexpr float kShadeBandPixels = 4.f;
// From the band at the rim outwards; the number of entries sets how many bands are built.
constexpr float kShadeAlphas[] = {0.10f, 0.06f, 0.03f};

void Place(engine::RectTransform* rect, engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 pivot,
           engine::Vector2 size, engine::Vector2 position) {
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
}

// One dp is one pixel at 160 dpi, so 320 dpi gives 2. The lower limit also keeps a reported dpi of
// 0 from causing a division by zero.
float PixelsPerDp() { return std::max(0.5f, engine::Screen::dpi() / 160.f); }

bool AtBottom(mobile_ads::BannerPosition position) {
  using mobile_ads::BannerPosition;
  return position == BannerPosition::Bottom || position == BannerPosition::BottomLeft ||
         position == BannerPosition::BottomRight;
}

}  // namespace

// A full-width adaptive banner on a screen 1080 wide at 480 dpi is 360 dp wide; 15 percent of that
// is 54 dp, or 162 pixels. A width of 320 dp would give 48, which is raised to 50. A fixed height
// of 50 dp gives 150 pixels at the same density.
float BannerBackground::BannerHeightPixels(const mobile_ads::AdSize& size) {
  const float perDp = PixelsPerDp();
  const float screenDp = static_cast<float>(std::max(1, engine::Screen::width())) / perDp;
  const float widthDp =
      std::min(size.Width == mobile_ads::AdSize::kFullWidth ? screenDp : static_cast<float>(size.Width), screenDp);
  float heightDp = static_cast<float>(size.Height);
  // An anchored adaptive banner takes the height the network picks for its width.
  if (size.adaptive || heightDp <= 0.f) heightDp = std::clamp(std::round(widthDp * 0.15f), 50.f, 90.f);
  return heightDp * perDp;
}

void BannerBackground::Fit(const mobile_ads::AdSize& size, mobile_ads::BannerPosition position) {
  // Stored before the strip is checked, so Update has current values to compare and does not call
  // Fit again every frame.
  m_size = size;
  m_position = position;
  m_screenWidth = engine::Screen::width();
  m_screenHeight = engine::Screen::height();
  engine::RectTransform* rect = strip.Get();
  if (rect == nullptr) return;
  const float height = BannerHeightPixels(size) + kMarginPixels;
  const bool bottom = AtBottom(position);
  const float edge = bottom ? 0.f : 1.f;
  // Anchored across the full width, so a width of 0 means no difference from the parent. Anchor
  // and pivot share the edge, so the strip grows inwards from it.
  Place(rect, {0.f, edge}, {1.f, edge}, {0.5f, edge}, {0.f, height}, {0.f, 0.f});
  // The rim and its soft shade face the game, away from the screen's edge.
  const float inner = bottom ? 1.f : 0.f;
  if (engine::Image* line = rim.Get())
    Place(line->rectTransform(), {0.f, inner}, {1.f, inner}, {0.5f, inner}, {0.f, kRimPixels}, {0.f, 0.f});
  // The shade starts at the rim and fades out away from the banner.
  const float away = bottom ? 1.f : -1.f;
  for (size_t band = 0; band < shade.size(); ++band) {
    engine::Image* soft = shade[band].Get();
    if (soft == nullptr) continue;
    // The pivot is opposite to the rim's, which puts the bands outside the strip: at offsets 0, 4
    // and 8 above a bottom banner, and 0, -4 and -8 below a top one.
    Place(soft->rectTransform(), {0.f, inner}, {1.f, inner}, {0.5f, bottom ? 0.f : 1.f}, {0.f, kShadeBandPixels},
          {0.f, away * kShadeBandPixels * static_cast<float>(band)});
  }
}

void BannerBackground::Update() {
  if (engine::Screen::width() != m_screenWidth || engine::Screen::height() != m_screenHeight) Fit(m_size, m_position);
}

engine::GameObject* BuildBannerBackground(engine::Transform* parent) {
  engine::GameObject* root = engine::GameObject::Create(BannerBackground::kTemplate, parent);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = BannerBackground::kSortingOrder;
  auto* background = root->AddComponent<BannerBackground>();

  engine::RectTransform* strip = UiKit::CreateRect(root->transform(), "Strip");
  for (size_t band = 0; band < std::size(kShadeAlphas); ++band) {
    engine::Image* soft =
        UiKit::CreateImage(strip, "Shade" + std::to_string(band), "", UiKit::Hex(0x5B4566, kShadeAlphas[band]));
    soft->raycastTarget = false;
    // The order of insertion matters, since Fit uses the index as the distance from the rim.
    background->shade.push_back(soft);
  }
  engine::Image* face = UiKit::CreateImage(strip, "Face", "", UiKit::Colors::Cloud);
  UiKit::Stretch(face->rectTransform());
  engine::Image* rim = UiKit::CreateImage(strip, "Rim", "", UiKit::Colors::Outline);
  for (engine::Image* image : {face, rim}) image->raycastTarget = false;

  background->strip = strip;
  background->face = face;
  background->rim = rim;
  // Needs the strip, rim and shade set above, as Fit skips parts that are null. Full width at the
  // top is the starting layout until Fit is called with other values.
  background->Fit(mobile_ads::AdSize::CurrentOrientationAnchoredAdaptive(mobile_ads::AdSize::kFullWidth),
                  mobile_ads::BannerPosition::Top);
  return root;
}
