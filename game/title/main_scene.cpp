#include "ads/game/register_ad_hooks.h"
#include "app/ui_kit.h"
#include "app/view/screen_kit.h"
#include "dolls/doll_factory.h"
#include "engine/core/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/title/main_controller.h"
#include "game/title/title_screen_look.h"
#include "services/register_services.h"

namespace {

// The theme's frame, the doll in front of it with her feet behind the ribbon, the ribbon and
// the drawn name on it, from the top of the screen.
constexpr engine::Vector2 kFrameSize{558.f, 648.f};
constexpr float kFrameTop = 230.f;
constexpr float kMascotFeet = 945.f;
constexpr float kMascotScale = 0.55f;
constexpr engine::Vector2 kRibbonSize{920.f, 240.f};
constexpr float kRibbonTop = 800.f;
constexpr engine::Vector2 kLogoSize{702.f, 207.f};
constexpr float kLogoTop = 808.f;
constexpr float kSubtitleTop = 1050.f;
constexpr engine::Vector2 kStartSize{620.f, 176.f};
constexpr float kStartBottom = 470.f;  // centre of the Start button above the safe area's bottom
constexpr float kHintBottom = 340.f;
constexpr float kCaptionBottom = 280.f;
constexpr engine::Vector2 kBarSize{760.f, UiKit::Metrics::BarHeight};
constexpr float kBarBottom = 190.f;
constexpr engine::Vector2 kSocialSize{136.f, 144.f};
constexpr float kCornerInset = 40.f;

// Centres a rect `bottom` pixels above the bottom edge of its parent.
engine::RectTransform* PlaceFromBottom(engine::RectTransform* rect, float bottom, engine::Vector2 size) {
  UiKit::Place(rect, UiKit::Anchor::Bottom, size, {0.f, bottom});
  rect->SetPivot({0.5f, 0.5f});
  return rect;
}

engine::Label* CreateLocalized(engine::Transform* parent, const std::string& name, const std::string& key,
                               UiKit::TextStyle style, int minSize) {
  return UiKit::CreateLocalizedLabel(parent, name, key, style, UiKit::Colors::Plum, minSize);
}

engine::Image* CreatePicture(engine::RectTransform* parent, const std::string& name, float top, engine::Vector2 size) {
  engine::Image* image = UiKit::CreateImage(parent, name, "");
  image->raycastTarget = false;
  UiKit::PlaceFromTop(image->rectTransform(), top, size);
  return image;
}

// The game's own doll, from the rig, in the outfit every player starts with.
void CreateMascot(engine::RectTransform* parent) {
  engine::GameObject* doll = CreateDoll(DollView::Canvas, DollRig::Single, parent, "Mascot");
  auto* rect = doll->GetComponent<engine::RectTransform>();
  rect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  rect->SetAnchoredPosition({0.f, -kMascotFeet});
  rect->SetLocalScale({kMascotScale, kMascotScale, 1.f});
  doll->AddComponent<TitleMascot>();
}

// The theme's frame with the doll in it, the ribbon across its foot with the drawn name, and
// the tagline under them. The pictures come from the theme (TitleScreenLook).
void CreateLogo(engine::RectTransform* parent, TitleScreenLook& look) {
  engine::RectTransform* logo = UiKit::CreateRect(parent, "Logo");
  UiKit::Stretch(logo);
  look.frame = CreatePicture(logo, "Frame", kFrameTop, kFrameSize);
  CreateMascot(logo);
  look.ribbon = CreatePicture(logo, "Ribbon", kRibbonTop, kRibbonSize);
  look.logotype = CreatePicture(logo, "Logotype", kLogoTop, kLogoSize);

  engine::Label* subtitle = CreateLocalized(logo, "Subtitle", "TITLE_SUBTITLE", UiKit::TextStyle::Title, 40);
  UiKit::PlaceFromTop(subtitle->rectTransform(), kSubtitleTop, {900.f, 140.f});
  look.subtitle = subtitle;
}

// Start wears the theme's button (TitleScreenLook); its caption stays a label on it.
engine::Button* CreateStartButton(engine::RectTransform* parent, TitleScreenLook& look) {
  engine::Button* start = UiKit::CreateButton(parent, "BtnStart", "TITLE_START", UiKit::ButtonStyle::Primary, kStartSize);
  PlaceFromBottom(UiKit::RectOf(start), kStartBottom, kStartSize);
  look.startFace = start->GetComponent<engine::Image>();
  engine::Label* caption = UiKit::CaptionOf(start);
  caption->fontSize = 72;
  UiKit::FitText(UiKit::Localize(caption), UiKit::TextFit::Lines, 44);
  // A gentle breathing that invites the tap; linked so that it dies with the button.
  engine::DOScale(start->transform(), 1.06f, 0.7f)
      .SetEase(engine::EaseType::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetLink(start->gameObject());
  return start;
}

engine::Button* CreateSocialButton(engine::RectTransform* parent) {
  engine::Image* face = UiKit::CreateImage(parent, "SocialButton", "UI/Title/button_social");
  UiKit::Place(face->rectTransform(), UiKit::Anchor::TopRight, kSocialSize, {kCornerInset, kCornerInset});
  return UiKit::MakeButton(face);
}

void BuildTitle(Zel::View::ScreenBuild<MainController>& s) {
  CreateServiceObjects();
  CreateAdHookObjects();
  MainController& controller = s.controller;

  // The backdrop fills the whole screen, under the safe area.
  engine::Image* backdrop = UiKit::CreateImage(&s.root, "Backdrop", "");
  backdrop->type = engine::Image::Type::Simple;
  UiKit::Stretch(backdrop->rectTransform());
  backdrop->transform()->SetAsFirstSibling();

  auto* look = controller.gameObject()->AddComponent<TitleScreenLook>();
  look->backdrop = backdrop;
  // The logo keeps to the whole screen: its top margin is deeper than any notch, and in the
  // safe area a notch and a home bar together would push it onto the Start button.
  CreateLogo(&s.root, *look);

  engine::Label* caption = CreateLocalized(&s.content, "TxtLoading", "TITLE_LOADING", UiKit::TextStyle::Body, 32);
  PlaceFromBottom(caption->rectTransform(), kCaptionBottom, {760.f, 90.f});
  controller.txtLoading = caption;
  look->caption = caption;

  engine::Slider* bar = UiKit::CreateProgressBar(&s.content, "LoadProgress", kBarSize);
  PlaceFromBottom(UiKit::RectOf(bar), kBarBottom, kBarSize);
  controller.loadProgress = bar;
  look->bar = bar;

  // The controller binds the first button of BtnStart to OnStartButton and shows the whole
  // list once start-up is done.
  engine::Button* start = CreateStartButton(&s.content, *look);
  start->gameObject()->SetActive(false);
  controller.BtnStart.push_back(start->gameObject());
  engine::Label* hint = CreateLocalized(&s.content, "TapToStart", "TITLE_TAP_TO_START", UiKit::TextStyle::Small, 28);
  PlaceFromBottom(hint->rectTransform(), kHintBottom, {900.f, 70.f});
  hint->gameObject()->SetActive(false);
  controller.BtnStart.push_back(hint->gameObject());
  look->hint = hint;

  // Shown by the controller from the second launch on; bound by it to LoadSocialPopup.
  engine::Button* social = CreateSocialButton(&s.content);
  social->gameObject()->SetActive(false);
  controller.socialButton = social;

  look->Apply(look->AppliedTheme());
}

}  // namespace

void RegisterMainScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::Main, MainController>(
      world, Zel::View::ScreenDef().Root("MainController").CoveringTheScreen().IgnoringBackKey(), BuildTitle);
}
