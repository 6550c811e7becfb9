#include "app/loading/loading_overlays.h"

#include <string>
#include <vector>

#include "app/loading/loading_screen_random.h"
#include "app/loading/loading_screen_theme_object.h"
#include "app/loading/loading_screen_theme_random.h"
#include "app/loading/loading_screen_theme_random_resouces.h"
#include "app/simple_animation/simple_anim_fade.h"
#include "app/simple_animation/simple_anim_object.h"
#include "app/theme/theme_colors.h"
#include "app/ui_kit.h"
#include "app/view/controller.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

using Kestrova::SimpleAnimation::SimpleAnimFade;
using Kestrova::SimpleAnimation::SimpleAnimObject;
using Kestrova::SimpleAnimation::TimeTriggerAnim;

namespace {

constexpr float kFadeOutSeconds = 0.3f;
constexpr engine::Vector2 kBarSize{720.f, UiKit::Metrics::BarHeight};

struct Look {
  std::string backdrop;  // picture stretched over the screen
  std::string title;
  std::string tip;
  const ThemeColors& colors;
};

// The overlay's root: a canvas in front of everything that keeps its own render mode, and
// the faded part "Anim" that holds the content.
engine::RectTransform* CreateOverlayRoot(engine::Transform* parent, const std::string& name,
                                         SimpleAnimObject*& anim) {
  // The result is the content, and the animation object comes back through `anim`. Callers reach
  // the canvas object as content->parent(), so the content must stay a direct child of it.
  engine::Canvas* canvas = UiKit::CreateScreenCanvas(name, parent);
  canvas->sortingOrder = kLoadingOverlaySortingOrder;
  canvas->gameObject()->AddComponent<Zel::View::DontChangeCanvasCamera>();
  engine::RectTransform* content = UiKit::CreateRect(canvas->transform(), "Anim");
  UiKit::Stretch(content);
  auto* fade = content->gameObject()->AddComponent<SimpleAnimFade>();
  // The fade is given no trigger of its own; the animation object made below is handed to the
  // overlay as `uiAnim`.
  fade->triggerAnim = TimeTriggerAnim::NotSet;
  fade->timeDuration = kFadeOutSeconds;
  fade->hideEase = engine::EaseType::InOutSine;
  anim = content->gameObject()->AddComponent<SimpleAnimObject>();
  return content;
}

// The backdrop takes every touch while the overlay is up.
void CreateBackdrop(engine::RectTransform* parent, const Look& look) {
  engine::Image* backdrop = UiKit::CreateImage(parent, "Backdrop", look.backdrop, look.colors.backdrop);
  if (backdrop->sprite) backdrop->color = engine::Color::white();
  backdrop->type = engine::Image::Type::Simple;
  UiKit::Stretch(backdrop->rectTransform());
}

engine::Image* CreatePicture(engine::RectTransform* parent, const std::string& name, const std::string& sprite,
                             engine::Vector2 position) {
  engine::Image* picture = UiKit::CreateImage(parent, name, sprite);
  // Touches are left to the backdrop behind.
  picture->raycastTarget = false;
  picture->preserveAspect = true;
  picture->rectTransform()->SetAnchoredPosition(position);
  return picture;
}

// Title, tip and bar, in the lower part of the screen.
engine::Slider* CreateCaptionAndBar(engine::RectTransform* parent, const Look& look) {
  engine::Label* title = UiKit::CreateLabel(parent, "Title", look.title, UiKit::TextStyle::Title, look.colors.text);
  title->rectTransform()->SetSizeDelta({900.f, 100.f});
  title->rectTransform()->SetAnchoredPosition({0.f, -340.f});
  engine::Slider* bar = UiKit::CreateProgressBar(parent, "LoadingBar", kBarSize, look.colors.accent);
  if (auto* track = bar->GetComponent<engine::Image>()) track->color = look.colors.barTrack;
  bar->transform()->SetLocalPosition({0.f, -450.f, 0.f});
  engine::Label* tip = UiKit::CreateLabel(parent, "Tip", look.tip, UiKit::TextStyle::Small, look.colors.text);
  tip->color.a = 0.8f;
  tip->rectTransform()->SetSizeDelta({860.f, 120.f});
  tip->rectTransform()->SetAnchoredPosition({0.f, -560.f});
  return bar;
}

// One screen of a themed overlay, full-screen, with its own backdrop, picture and bar.
LoadingScreenThemeObject* CreateThemeScreen(engine::Transform* parent, const std::string& name, const Look& look,
                                            const std::vector<std::string>& pictures) {
  engine::RectTransform* screenRect = UiKit::CreateRect(parent, name);
  UiKit::Stretch(screenRect);
  CreateBackdrop(screenRect, look);
  // For {tree, snow} the tree becomes "Picture" at y 140 and the snow becomes "Decoration",
  // stretched over the screen. An empty list leaves just the backdrop, caption and bar.
  for (size_t i = 0; i < pictures.size(); ++i) {
    engine::Image* picture = CreatePicture(screenRect, i == 0 ? "Picture" : "Decoration", pictures[i], {0.f, 140.f});
    // Further pictures (snow, sparkles) are drawn for the whole screen.
    if (i > 0) UiKit::Stretch(picture->rectTransform());
  }
  auto* screen = screenRect->gameObject()->AddComponent<LoadingScreenThemeObject>();
  screen->loadingBar = CreateCaptionAndBar(screenRect, look);
  return screen;
}

Look DefaultLook(const std::string& tip) {
  return {"LoadingScreen/backdrop_default", "Loading...", tip, ThemeColorsOf("default")};
}
Look HalloweenLook() {
  return {"LoadingScreen/backdrop_halloween", "Loading...", "Spooky outfits are waiting in the wardrobe!",
          ThemeColorsOf("halloween")};
}
Look ChristmasLook(const std::string& tip) {
  return {"LoadingScreen/backdrop_christmas", "Loading...", tip, ThemeColorsOf("christmas")};
}

engine::GameObject* BuildDefault(engine::Transform* parent) {
  SimpleAnimObject* anim = nullptr;
  engine::RectTransform* content = CreateOverlayRoot(parent, "Loading_default", anim);
  engine::GameObject* root = content->parent()->gameObject();
  auto* overlay = root->AddComponent<LoadingScreenThemeRandom>();
  overlay->uiAnim = anim;
  // Braced initialisers are evaluated in order, so the screens are created under the content as
  // Dress, Purse, Gift. All three exist as soon as the overlay is built.
  overlay->allLoadingScreens = {
      CreateThemeScreen(content, "Screen_Dress", DefaultLook("Tip: try every colour to find your favourite!"),
                        {"LoadingScreen/dress"}),
      CreateThemeScreen(content, "Screen_Purse", DefaultLook("Tip: saved dolls can pose in the showroom."),
                        {"LoadingScreen/purse"}),
      CreateThemeScreen(content, "Screen_Gift", DefaultLook("Tip: come back every day for a new gift!"),
                        {"LoadingScreen/gift"}),
  };
  return root;
}

engine::GameObject* BuildHalloween(engine::Transform* parent) {
  SimpleAnimObject* anim = nullptr;
  engine::RectTransform* content = CreateOverlayRoot(parent, "Loading_halloween", anim);
  engine::GameObject* root = content->parent()->gameObject();
  auto* overlay = root->AddComponent<LoadingScreenRandom>();
  overlay->uiAnim = anim;
  Look look = HalloweenLook();
  // The backdrop, made once for both groups, comes first among the content's children, and the
  // caption and bar come last.
  CreateBackdrop(content, look);
  for (const char* picture : {"pumpkins", "moon_bats"}) {
    engine::RectTransform* group = UiKit::CreateRect(content, std::string("Group_") + picture);
    UiKit::Stretch(group);
    CreatePicture(group, "Picture", std::string("LoadingScreen/") + picture, {0.f, 140.f});
    // A group holds just its picture, so the backdrop and the bar do not depend on which group is
    // up.
    overlay->availableDisplayGroups.emplace_back(group->gameObject());
  }
  overlay->loadingBar = CreateCaptionAndBar(content, look);
  return root;
}

engine::GameObject* BuildChristmas(engine::Transform* parent) {
  SimpleAnimObject* anim = nullptr;
  engine::RectTransform* content = CreateOverlayRoot(parent, "Loading_christmas", anim);
  engine::GameObject* root = content->parent()->gameObject();
  auto* overlay = root->AddComponent<LoadingScreenThemeRandomResouces>();
  overlay->uiAnim = anim;
  // No screen is built under the content here: the overlay gets the parent and the paths, and the
  // screens have templates of their own.
  overlay->loadingScreenParent = content;
  // These paths are relative: the templates are registered below with "LoadingScreen/" in front.
  overlay->allLoadingScreensPath = {"Christmas/Screen_tree", "Christmas/Screen_snowman"};
  return root;
}

}  // namespace

void RegisterLoadingOverlays(engine::World& world) {
  engine::Resources& resources = world.resources();
  resources.RegisterTemplate("LoadingScreen/Loading_default", BuildDefault);
  resources.RegisterTemplate("LoadingScreen/Loading_halloween", BuildHalloween);
  resources.RegisterTemplate("LoadingScreen/Loading_christmas", BuildChristmas);
  // This template has no canvas of its own, so it needs a parent inside one, such as the overlay's
  // content.
  resources.RegisterTemplate("LoadingScreen/Christmas/Screen_tree", [](engine::Transform* parent) {
    return CreateThemeScreen(parent, "Screen_tree", ChristmasLook("Tip: deck the showroom with festive furniture!"),
                             {"LoadingScreen/tree", "LoadingScreen/snow"})
        ->gameObject();
  });
  resources.RegisterTemplate("LoadingScreen/Christmas/Screen_snowman", [](engine::Transform* parent) {
    return CreateThemeScreen(parent, "Screen_snowman", ChristmasLook("Tip: cosy coats and scarves keep dolls warm."),
                             {"LoadingScreen/snowman", "LoadingScreen/snow"})
        ->gameObject();
  });
}
