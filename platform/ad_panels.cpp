#include "platform/ad_panels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "engine/render/text_unicode.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace {

using mobile_ads::AdFormat;
using mobile_ads::BannerPosition;

// Splits 0xRRGGBB into channels of 0..1: 0xFF8DB3 gives 1, 0.553 and 0.702.
constexpr engine::Color Hex(uint32_t rgb, float alpha = 1.f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
          static_cast<float>(rgb & 0xFF) / 255.f, alpha};
}

// The game's palette (content/README.md, "The game's look").
constexpr engine::Color kCloud = Hex(0xFFFFFF);
constexpr engine::Color kRose = Hex(0xFF8DB3);
constexpr engine::Color kRoseDeep = Hex(0xD24E7C);
constexpr engine::Color kMint = Hex(0x8FDCC2);
constexpr engine::Color kPlum = Hex(0x5B4566);
constexpr engine::Color kPlumSoft = Hex(0x8A7494);
constexpr engine::Color kTrack = Hex(0xEADCF0);
constexpr engine::Color kSky = Hex(0xA8D8F5);
constexpr engine::Color kShield = Hex(0x000000, 0.7f);
constexpr engine::Color kShadow = Hex(0x5B4566, 0.22f);

// Above every canvas of the game.
constexpr int kSortingOrder = 32000;
// A full-screen ad can be closed once it has been up this long (or its whole time, if shorter).
constexpr double kMayCloseSeconds = 2.0;
// Ad unit ids come from the ad settings: a wrong or pasted one may be of any length and hold
// anything, so a panel shows its start, as it is written (tags included).
constexpr size_t kShownIdLength = 64;

const char* FormatTitle(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    case AdFormat::AppOpen: return "App open";
  }
  return "Ad";
}

// A white rounded square (or circle, when radius is half the size), drawn sliced.
std::shared_ptr<engine::Sprite> RoundedSprite(int size, float radius) {
  // The radius must not exceed half the size, or the clamps below would get a lower bound above
  // the upper one.
  auto texture = std::make_shared<engine::Texture2D>(size, size);
  std::vector<engine::Color32> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distances are measured from the pixel's centre.
      const float px = x + 0.5f, py = y + 0.5f;
      // The nearest point of the inner rectangle that is left after taking the radius off each
      // side. A pixel inside it is its own nearest point, at distance 0; near a corner this is the
      // centre of the corner's arc.
      const float cx = std::clamp(px, radius, size - radius);
      const float cy = std::clamp(py, radius, size - radius);
      const float distance = std::hypot(px - cx, py - cy);
      // Alpha falls from 1 to 0 over one pixel around the radius, which smooths the edge. For size
      // 96 and radius 40, the corner pixel lies about 55.9 away and gets 0, while the middle of a
      // side lies 39.5 away and gets 1.
      const float alpha = std::clamp(radius - distance + 0.5f, 0.f, 1.f);
      pixels[static_cast<size_t>(y) * size + x] = {255, 255, 255, static_cast<uint8_t>(alpha * 255.f)};
    }
  }
  texture->SetPixels32(pixels);
  texture->Apply();
  auto sprite = engine::Sprite::Create(texture, {0.f, 0.f, static_cast<float>(size), static_cast<float>(size)});
  // The borders keep the corners unstretched. Size 96 with radius 40 leaves a middle of 16 pixels
  // to stretch; radius 48 leaves none.
  sprite->border = {radius, radius, radius, radius};
  return sprite;
}

engine::RectTransform* CreateRect(engine::Transform* parent, const std::string& name) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  object->SetLayer(engine::LayerMask::NameToLayer("UI"));
  return object->AddComponent<engine::RectTransform>();
}

// Anchors on the parent's corners with zero offsets make the rect follow the parent's size.
void Stretch(engine::RectTransform* rect) {
  rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetOffsetMin({0.f, 0.f});
  rect->SetOffsetMax({0.f, 0.f});
}

// A rect anchored at a point of its parent (0..1 each way), at an offset, of a size.
engine::RectTransform* Place(engine::RectTransform* rect, engine::Vector2 anchor, engine::Vector2 offset,
                             engine::Vector2 size) {
  rect->SetAnchors(anchor, anchor);
  // The pivot equals the anchor, so the offset runs between matching points: with anchor {0.5, 1}
  // and y -200 the rect's top edge sits 200 below the parent's top.
  rect->SetPivot(anchor);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(offset);
  return rect;
}

engine::Image* CreateImage(engine::Transform* parent, const std::string& name, engine::Color color,
                           const std::shared_ptr<engine::Sprite>& sprite = nullptr) {
  engine::RectTransform* rect = CreateRect(parent, name);
  auto* image = rect->gameObject()->AddComponent<engine::Image>();
  image->color = color;
  // Pieces let touches through unless the caller turns this on, as the backdrop, the card, the
  // banner strip and the round buttons do.
  image->raycastTarget = false;
  // Without a sprite the image stays a plain rectangle, as the backdrop and the banner strip need.
  if (sprite) {
    image->sprite = sprite;
    image->type = engine::Image::Type::Sliced;
  }
  return image;
}

engine::Label* CreateLabel(engine::Transform* parent, const std::string& name, const std::string& text, int size,
                           engine::Color color, bool bold = false) {
  engine::RectTransform* rect = CreateRect(parent, name);
  auto* label = rect->gameObject()->AddComponent<engine::Label>();
  label->fontSize = size;
  label->fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = color;
  label->raycastTarget = false;
  label->SetText(text);
  return label;
}

engine::Label* CreateIdLabel(engine::Transform* parent, const std::string& id, int size, engine::Color color) {
  engine::Label* label = CreateLabel(parent, "AdUnit", "", size, color);
  label->supportRichText = false;
  // An id is one line: a long one shrinks rather than wrapping out of its strip.
  label->resizeTextForBestFit = true;
  label->resizeTextMaxSize = size;
  label->resizeTextMinSize = std::max(1, size / 2);
  label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  label->SetText(id.empty() ? "(no ad unit id)" : engine::TextUnicode::ForDisplay(id, kShownIdLength));
  return label;
}

}  // namespace

// The panels' objects and their per-frame work (countdown, progress, the back key).
class AdPanelsView : public engine::Behaviour {
 public:
  // Called with the ad's id when the user asks to close. The panel itself stays up until
  // CloseFullScreen is called with that id.
  std::function<void(uint64_t)> close;

  // Runs before a panel is opened, since both kinds of panel take their sprites from here.
  void Build() {
    m_rounded = RoundedSprite(96, 40.f);
    m_circle = RoundedSprite(96, 48.f);
    auto* canvas = gameObject()->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = kSortingOrder;
  }

  void OpenFullScreen(const mobile_ads::FullScreenShowing& ad) {
    CloseFullScreen(m_ad.id);
    m_ad = ad;
    m_openedAt = Now();
    m_earned = false;
    m_closeAsked = false;
    const float k = Scale();
    const engine::Vector2 screen = ScreenSize();

    auto* root = CreateRect(transform(), "FullScreenAd");
    Stretch(root);
    m_fullScreen = root->gameObject();
    engine::Image* backdrop = CreateImage(root, "Backdrop", kShield);
    backdrop->raycastTarget = true;  // the game underneath takes no touches while an ad is up
    Stretch(backdrop->rectTransform());

    const engine::Vector2 cardSize{std::min(screen.x - 96.f * k, 900.f * k), 680.f * k};
    engine::Image* card = CreateImage(root, "Card", kCloud, m_rounded);
    card->raycastTarget = true;
    Place(card->rectTransform(), {0.5f, 0.5f}, {0.f, 0.f}, cardSize);
    engine::RectTransform* cardRect = card->rectTransform();

    engine::Image* band = CreateImage(cardRect, "Header", kRose, m_rounded);
    Place(band->rectTransform(), {0.5f, 1.f}, {0.f, 0.f}, {cardSize.x, 150.f * k});
    // Square lower corners: the band meets the card's face in a straight line.
    engine::Image* bandBase = CreateImage(band->rectTransform(), "Base", kRose);
    Place(bandBase->rectTransform(), {0.5f, 0.f}, {0.f, 0.f}, {cardSize.x, 60.f * k});
    CreateLabel(band->rectTransform(), "Title", "Test ad", static_cast<int>(64 * k), kCloud, true)
        ->rectTransform()
        ->SetAnchors({0.f, 0.f}, {1.f, 1.f});

    engine::Label* format =
        CreateLabel(cardRect, "Format", FormatTitle(ad.format), static_cast<int>(56 * k), kPlum, true);
    Place(format->rectTransform(), {0.5f, 1.f}, {0.f, -200.f * k}, {cardSize.x - 80.f * k, 80.f * k});
    engine::Label* unit = CreateIdLabel(cardRect, ad.adUnitId, static_cast<int>(34 * k), kPlumSoft);
    Place(unit->rectTransform(), {0.5f, 1.f}, {0.f, -290.f * k}, {cardSize.x - 80.f * k, 60.f * k});

    const float barWidth = cardSize.x - 160.f * k;
    engine::Image* track = CreateImage(cardRect, "Track", kTrack, m_rounded);
    Place(track->rectTransform(), {0.5f, 1.f}, {0.f, -400.f * k}, {barWidth, 44.f * k});
    m_fill = CreateImage(track->rectTransform(), "Fill", ad.rewarded ? kRose : kSky, m_rounded);
    engine::RectTransform* fill = m_fill->rectTransform();
    fill->SetAnchors({0.f, 0.f}, {0.f, 1.f});
    fill->SetPivot({0.f, 0.5f});
    fill->SetOffsetMin({0.f, 0.f});
    fill->SetOffsetMax({44.f * k, 0.f});
    m_barWidth = barWidth;
    m_barMin = 44.f * k;

    m_status = CreateLabel(cardRect, "Status", "", static_cast<int>(40 * k), kPlum);
    Place(m_status->rectTransform(), {0.5f, 1.f}, {0.f, -480.f * k}, {cardSize.x - 80.f * k, 70.f * k});
    m_hint = CreateLabel(cardRect, "Hint", "", static_cast<int>(32 * k), kPlumSoft);
    Place(m_hint->rectTransform(), {0.5f, 1.f}, {0.f, -560.f * k}, {cardSize.x - 80.f * k, 60.f * k});

    m_closeFace = CreateImage(band->rectTransform(), "Close", kPlumSoft, m_circle);
    m_closeFace->type = engine::Image::Type::Simple;
    m_closeFace->raycastTarget = true;
    Place(m_closeFace->rectTransform(), {1.f, 0.5f}, {-24.f * k, 0.f}, {104.f * k, 104.f * k});
    CreateLabel(m_closeFace->rectTransform(), "Label", "X", static_cast<int>(48 * k), kCloud, true)
        ->rectTransform()
        ->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    m_closeButton = m_closeFace->gameObject()->AddComponent<engine::Button>();
    m_closeButton->onClick.AddListener([this] { AskToClose(); });
    Refresh();
  }

  void Earned(uint64_t id) {
    // A reward reported for an ad that is no longer on show is ignored.
    if (id != m_ad.id) return;
    m_earned = true;
    Refresh();
  }

  void CloseFullScreen(uint64_t id) {
    // Id 0 stands for no ad, and a late close of an earlier ad must not take down the current one.
    if (id == 0 || id != m_ad.id) return;
    if (engine::GameObject* object = m_fullScreen.Get()) engine::Destroy(object);
    m_fullScreen.Reset();
    // Blanking the ad sets the id back to 0, which stops the work in Update.
    m_ad = {};
  }

  bool fullScreenOpen() const { return m_ad.id != 0; }

  void BannerChanged(const mobile_ads::BannerShowing& banner) {
    auto it = m_banners.find(banner.id);
    if (it != m_banners.end()) {
      // A change rebuilds the banner from scratch, so the old object goes first. A collapsible
      // banner the user had collapsed therefore comes back at full height.
      if (engine::GameObject* object = it->second.Get()) engine::Destroy(object);
      m_banners.erase(it);
    }
    // A banner that is hidden, not loaded or destroyed ends here, with its object and map entry
    // gone.
    if (banner.destroyed || !banner.loaded || !banner.visible) return;
    m_banners[banner.id] = BuildBanner(banner);
  }

  void Update() override {
    if (m_ad.id == 0) return;
    Refresh();
    // The back key obeys the same waiting time as the X.
    if (MayClose() && engine::Input::backKeyDown()) AskToClose();
  }

 private:
  // Real time, so the countdown does not depend on the game's time scale.
  static double Now() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? world->RealTimeSinceStartup() : 0.0;
  }
  static engine::Vector2 ScreenSize() {
    // At least 1 pixel, so the scale and the sizes derived from it stay above zero.
    return {static_cast<float>(std::max(1, engine::Screen::width())),
            static_cast<float>(std::max(1, engine::Screen::height()))};
  }
  // Canvas pixels are screen pixels here; the panels are laid out for a 1080-wide screen.
  static float Scale() { return std::min(ScreenSize().x / 1080.f, ScreenSize().y / 1920.f); }
  // One dp is one pixel at 160 dpi, so 480 dpi gives 3. The lower limit also covers a screen that
  // reports 0.
  static float PixelsPerDp() { return std::max(0.5f, engine::Screen::dpi() / 160.f); }

  double Elapsed() const { return Now() - m_openedAt; }
  // A 30 second ad may be closed after 2 seconds, a 1 second ad after 1.
  bool MayClose() const { return Elapsed() >= std::min(kMayCloseSeconds, m_ad.durationSeconds); }

  void AskToClose() {
    if (m_closeAsked || !MayClose() || !close) return;
    // Set before the call, so a second tap sends no second request. The callback may also close
    // this ad or open another, and a flag set afterwards would then belong to the wrong one.
    m_closeAsked = true;
    close(m_ad.id);
  }

  // Derives the whole look from the clock and the earned flag, so it can run at any moment while
  // an ad is open, as often as needed.
  void Refresh() {
    // The small minimum keeps the division below valid for an ad with no duration.
    const double duration = std::max(0.001, m_ad.durationSeconds);
    const double elapsed = std::min(Elapsed(), duration);
    const float progress = static_cast<float>(elapsed / duration);
    // The length runs from m_barMin to m_barWidth: with 44 and 740, half the time gives 392.
    if (m_fill != nullptr)
      m_fill->rectTransform()->SetOffsetMax({m_barMin + (m_barWidth - m_barMin) * progress, 0.f});
    // Rounded up, so 29.5 seconds left reads 30, and 0 appears when the time is fully over.
    const int left = static_cast<int>(std::ceil(duration - elapsed));
    std::string status, hint;
    if (m_ad.rewarded) {
      // The reward comes from Earned, not from the countdown; "Almost there..." covers the time
      // between the two.
      if (m_earned) {
        status = "Reward earned!";
        hint = "Close the ad to collect it.";
      } else {
        status = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Almost there...";
        hint = MayClose() ? "Closing now gives no reward." : "Watch to the end for the reward.";
      }
    } else {
      status = left > 0 ? "Closes in " + std::to_string(left) + " s" : "Tap X to close";
      hint = MayClose() ? "Tap X or press Esc to close." : "The close button wakes up in a moment.";
    }
    if (m_status != nullptr) {
      // This runs per frame, so the text is set only when it has changed, about once a second.
      if (m_status->text() != status) m_status->SetText(status);
      m_status->color = m_earned ? kRoseDeep : kPlum;
    }
    if (m_hint != nullptr && m_hint->text() != hint) m_hint->SetText(hint);
    if (m_fill != nullptr && m_earned) m_fill->color = kMint;
    // The X is faint while pressing it would have no effect.
    if (m_closeFace != nullptr) m_closeFace->color = MayClose() ? kRoseDeep : Hex(0xD24E7C, 0.35f);
  }

  engine::Ref<engine::GameObject> BuildBanner(const mobile_ads::BannerShowing& banner) {
    const float perDp = PixelsPerDp();
    const engine::Vector2 screen = ScreenSize();
    float widthDp = banner.size.Width == mobile_ads::AdSize::kFullWidth ? screen.x / perDp
                                                                      : static_cast<float>(banner.size.Width);
    widthDp = std::min(widthDp, screen.x / perDp);
    float heightDp = static_cast<float>(banner.size.Height);
    // An anchored adaptive banner picks a height for its width, as the network does.
    if (banner.size.adaptive || heightDp <= 0.f) heightDp = std::clamp(std::round(widthDp * 0.15f), 50.f, 90.f);
    const float collapsedHeight = heightDp * perDp;
    const float height = banner.collapsible ? collapsedHeight * 2.5f : collapsedHeight;
    const engine::Vector2 size{widthDp * perDp, height};

    engine::Vector2 anchor{0.5f, 0.f};
    switch (banner.position) {
      case BannerPosition::Top: anchor = {0.5f, 1.f}; break;
      case BannerPosition::Bottom: anchor = {0.5f, 0.f}; break;
      case BannerPosition::TopLeft: anchor = {0.f, 1.f}; break;
      case BannerPosition::TopRight: anchor = {1.f, 1.f}; break;
      case BannerPosition::BottomLeft: anchor = {0.f, 0.f}; break;
      case BannerPosition::BottomRight: anchor = {1.f, 0.f}; break;
      case BannerPosition::Center: anchor = {0.5f, 0.5f}; break;
    }
    auto* strip = CreateImage(transform(), "Banner " + std::to_string(banner.id), kSky);
    strip->raycastTarget = true;
    Place(strip->rectTransform(), anchor, {0.f, 0.f}, size);
    engine::Image* rim = CreateImage(strip->rectTransform(), "Rim", kShadow);
    rim->rectTransform()->SetAnchors({0.f, anchor.y > 0.5f ? 0.f : 1.f}, {1.f, anchor.y > 0.5f ? 0.f : 1.f});
    rim->rectTransform()->SetSizeDelta({0.f, 4.f * perDp / 2.f});

    std::string caption = "Test banner " + std::to_string(banner.size.Width == mobile_ads::AdSize::kFullWidth
                                                               ? static_cast<int>(widthDp)
                                                               : banner.size.Width) +
                          "x" + std::to_string(static_cast<int>(heightDp));
    if (banner.collapsible) caption += " (collapsible)";
    const int fontSize = static_cast<int>(std::clamp(collapsedHeight * 0.32f, 14.f, 48.f));
    engine::Label* label = CreateLabel(strip->rectTransform(), "Label", caption, fontSize, kPlum, true);
    label->rectTransform()->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
    label->rectTransform()->SetSizeDelta({0.f, collapsedHeight * 0.5f});
    label->rectTransform()->SetAnchoredPosition({0.f, banner.adUnitId.empty() ? 0.f : collapsedHeight * 0.14f});
    if (!banner.adUnitId.empty()) {
      engine::Label* unit = CreateIdLabel(strip->rectTransform(), banner.adUnitId, static_cast<int>(fontSize * 0.7f),
                                          kPlumSoft);
      unit->rectTransform()->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
      unit->rectTransform()->SetSizeDelta({0.f, collapsedHeight * 0.4f});
      unit->rectTransform()->SetAnchoredPosition({0.f, -collapsedHeight * 0.22f});
    }
    if (banner.collapsible) {
      // The collapse control sits on the edge that faces the game, as the network draws it.
      const bool atTop = anchor.y < 0.5f;
      const float controlSize = std::max(28.f, collapsedHeight * 0.45f);
      engine::Image* control = CreateImage(strip->rectTransform(), "Collapse", kPlum, m_circle);
      control->type = engine::Image::Type::Simple;
      control->raycastTarget = true;
      Place(control->rectTransform(), {1.f, atTop ? 1.f : 0.f},
            {-12.f * perDp / 2.f, atTop ? -12.f * perDp / 2.f : 12.f * perDp / 2.f}, {controlSize, controlSize});
      CreateLabel(control->rectTransform(), "Label", atTop ? "v" : "^", static_cast<int>(controlSize * 0.6f), kCloud,
                  true)
          ->rectTransform()
          ->SetAnchors({0.f, 0.f}, {1.f, 1.f});
      auto* button = control->gameObject()->AddComponent<engine::Button>();
      engine::Ref<engine::RectTransform> stripRef = strip->rectTransform();
      engine::Ref<engine::GameObject> controlRef = control->gameObject();
      button->onClick.AddListener([stripRef, controlRef, size, collapsedHeight] {
        if (engine::RectTransform* rect = stripRef.Get()) rect->SetSizeDelta({size.x, collapsedHeight});
        if (engine::GameObject* object = controlRef.Get()) object->SetActive(false);
      });
    }
    return strip->gameObject();
  }

  std::shared_ptr<engine::Sprite> m_rounded;
  std::shared_ptr<engine::Sprite> m_circle;
  // A copy of the ad on show; an id of 0 means none.
  mobile_ads::FullScreenShowing m_ad;
  double m_openedAt = 0.0;
  bool m_earned = false;
  // One close request per ad; OpenFullScreen clears it.
  bool m_closeAsked = false;
  engine::Ref<engine::GameObject> m_fullScreen;
  engine::Image* m_fill = nullptr;        // these belong to m_fullScreen; reset with it
  engine::Label* m_status = nullptr;
  engine::Label* m_hint = nullptr;
  engine::Image* m_closeFace = nullptr;
  engine::Button* m_closeButton = nullptr;
  float m_barWidth = 0.f;
  // Length of the bar at progress 0, in canvas pixels, like m_barWidth for progress 1.
  float m_barMin = 0.f;
  // Banner objects by banner id; several may be up at once, unlike full-screen ads.
  std::map<uint64_t, engine::Ref<engine::GameObject>> m_banners;
};

namespace {

// Finds the view without making one; null when the root is not there.
AdPanelsView* ViewOf(const engine::Ref<engine::GameObject>& root) {
  engine::GameObject* object = root.Get();
  return object != nullptr ? object->GetComponent<AdPanelsView>() : nullptr;
}

}  // namespace

// Just keeps the callback; the objects are made by View when first needed.
AdPanels::AdPanels(std::function<void(uint64_t id)> close) : m_close(std::move(close)) {}

AdPanels::~AdPanels() {
  // Objects are destroyed only while a world is current, which may no longer be so at shutdown.
  if (engine::World::Current() == nullptr) return;
  if (engine::GameObject* object = m_root.Get()) engine::Destroy(object);
}

// Returns the existing view or builds one, also when the earlier root has gone. Null without a
// world, so callers test the result.
AdPanelsView* AdPanels::View() {
  if (engine::World::Current() == nullptr) return nullptr;
  if (AdPanelsView* view = ViewOf(m_root)) return view;
  engine::GameObject* object = engine::GameObject::Create("AdPanels");
  object->SetLayer(engine::LayerMask::NameToLayer("UI"));
  object->AddComponent<engine::RectTransform>();
  // The ad must stay up, and its close must still find it, when the game loads another scene.
  engine::DontDestroyOnLoad(object);
  auto* view = object->AddComponent<AdPanelsView>();
  view->close = m_close;
  view->Build();
  m_root = object;
  return view;
}

void AdPanels::FullScreenOpened(const mobile_ads::FullScreenShowing& ad) {
  // Recorded before the view is asked for, so the id is known even when there is no world to draw
  // in.
  m_fullScreenId = ad.id;
  if (AdPanelsView* view = View()) view->OpenFullScreen(ad);
}

void AdPanels::FullScreenEarned(uint64_t id) {
  if (AdPanelsView* view = View()) view->Earned(id);
}

void AdPanels::FullScreenClosed(uint64_t id) {
  // A late close of an earlier ad leaves the newer id in place.
  if (m_fullScreenId == id) m_fullScreenId = 0;
  // ViewOf, not View: closing has no reason to build the panels.
  if (AdPanelsView* view = ViewOf(m_root)) view->CloseFullScreen(id);
}

void AdPanels::BannerChanged(const mobile_ads::BannerShowing& banner) {
  // The same test as in the view, kept here as well so that bannersShown counts correctly when
  // there is no view.
  if (banner.destroyed || !banner.loaded || !banner.visible)
    m_banners.erase(banner.id);
  else
    m_banners[banner.id] = banner;
  if (AdPanelsView* view = View()) view->BannerChanged(banner);
}

int AdPanels::bannersShown() const { return static_cast<int>(m_banners.size()); }

engine::GameObject* AdPanels::root() const { return m_root.Get(); }
