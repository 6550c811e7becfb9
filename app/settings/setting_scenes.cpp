#include "app/settings/setting_scenes.h"

#include <string>
#include <utility>
#include <vector>

#include "app/audio/audio_toggle.h"
#include "app/settings/language_select_toggle.h"
#include "app/settings/setting_controller.h"
#include "app/settings/vibration_toggle.h"
#include "app/theme/theme_colors.h"
#include "app/theme/themed_image.h"
#include "app/ui_kit.h"
#include "app/view/screen_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"

namespace {

using engine::Vector2;

// Heights from the top of the card down, in canvas pixels.
constexpr float kCardWidth = 920.f;
// Fixed, so it limits the language list. The grid starts at 620 and 7 rows take 700, ending at
// 1320; the "Follow us" line begins at 1588 - 184 - 56 = 1348. An eighth row would end at 1422 and
// run into it, so more than 14 languages need a taller card.
constexpr float kCardHeight = 1588.f;
constexpr float kCardY = -60.f;
constexpr float kInset = 48.f;
// 920 - 2 * 48 = 824, the width shared by the rows, the grid and the "Follow us" line.
constexpr float kInnerWidth = kCardWidth - 2.f * kInset;
constexpr float kHeaderHeight = 136.f;
constexpr float kRowsTop = kHeaderHeight + 28.f;
constexpr float kRowHeight = 108.f;
constexpr float kRowGap = 8.f;
// Three rows and the two gaps between them: 164 + 324 + 16 + 24 = 528. Another switch row means
// changing both factors here.
constexpr float kLanguageTitleTop = kRowsTop + 3.f * kRowHeight + 2.f * kRowGap + 24.f;
constexpr float kLanguageTitleHeight = 80.f;
constexpr float kGridTop = kLanguageTitleTop + kLanguageTitleHeight + 12.f;
// The 20 has to equal kCellSpacing.x: (824 - 20) / 2 = 402, so two cells and the space between
// them fill the inner width.
constexpr Vector2 kCellSize{(kInnerWidth - 20.f) / 2.f, 88.f};
constexpr Vector2 kCellSpacing{20.f, 14.f};
constexpr float kButtonHeight = 128.f;
constexpr float kButtonsBottom = 48.f;
// Measured up from the card's bottom edge: 48 + 128 + 8 = 184, just above the social buttons.
constexpr float kFollowUsBottom = kButtonsBottom + kButtonHeight + 8.f;

// A label of the card in the colour its theme gives `role`, showing the localized text of
// `key`.
engine::Label* Text(engine::Transform* parent, const std::string& name, const std::string& key, UiKit::TextStyle style,
                    ThemeTextRole role) {
  return UiKit::Localize(UiKit::CreateLabel(parent, name, key, style, ThemeColorsOf("default").Text(role)));
}

// One line that shrinks to fit its box, in each theme's colour. Call once the label sits where
// it stays: its themed entries keep its position.
void FinishText(engine::Label* label, ThemeTextRole role, int minSize) {
  UiKit::FitText(label, UiKit::TextFit::OneLine, minSize);
  AddThemeTextColors(label, role);
}

// A picture of the theme's atlas "Setting".
engine::Image* Picture(engine::Transform* parent, const std::string& name, const std::string& sprite, bool sliced) {
  engine::Image* image = UiKit::CreateImage(parent, name, "");
  image->type = sliced ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
  // Pictures ignore taps unless the caller turns this back on, as it does for the faces of
  // switches and buttons and for the card.
  image->raycastTarget = false;
  ThemedImage::Add(image, sprite, false);
  return image;
}

// A switch: the "off" pill is the face, the "on" pill fades in over it while on.
engine::Toggle* CreateSwitch(engine::Transform* parent) {
  engine::Image* face = Picture(parent, "Switch", "toggle_off", false);
  face->raycastTarget = true;
  UiKit::Place(face->rectTransform(), UiKit::Anchor::Right, {180.f, 96.f});
  engine::Image* on = Picture(face->rectTransform(), "On", "toggle_on", false);
  UiKit::Stretch(on->rectTransform());
  auto* toggle = face->gameObject()->AddComponent<engine::Toggle>();
  toggle->SetTargetGraphic(face);
  toggle->SetGraphic(on);
  return toggle;
}

// An icon and a caption across the card, `height` high.
engine::RectTransform* CreateRow(engine::RectTransform* card, const std::string& name, float height, const std::string& icon,
                                 const std::string& key) {
  engine::RectTransform* row = UiKit::CreateRect(card, name);
  row->SetSizeDelta({kInnerWidth, height});
  UiKit::Place(Picture(row, "Icon", icon, false)->rectTransform(), UiKit::Anchor::Left, {96.f, 96.f});
  engine::Label* label = Text(row, "Label", key, UiKit::TextStyle::Body, ThemeTextRole::Body);
  label->alignment = engine::TextAnchor::MiddleLeft;
  label->fontStyle = engine::FontStyle::Bold;
  UiKit::Stretch(label->rectTransform(), {96.f + 28.f, 0.f}, {180.f + 24.f, 0.f});
  FinishText(label, ThemeTextRole::Body, 28);
  return row;
}

engine::Button* CreateSocialButton(engine::RectTransform* card, const std::string& name, const std::string& key) {
  engine::Image* face = Picture(card, name, "button_social", true);
  face->rectTransform()->SetSizeDelta({kCellSize.x, kButtonHeight});
  engine::Button* button = UiKit::MakeButton(face);
  engine::Label* caption = Text(face->rectTransform(), "Label", key, UiKit::TextStyle::Button, ThemeTextRole::OnButton);
  UiKit::Stretch(caption->rectTransform(), {24.f, UiKit::Metrics::ButtonLip}, {24.f, 0.f});
  FinishText(caption, ThemeTextRole::OnButton, 30);
  return button;
}

engine::GameObject* BuildLanguageEntry(engine::Transform* parent) {
  engine::Image* face = Picture(parent, "LanguageSelectToggle", "language_off", true);
  // The list's cells are lower than the pictures' rounded ends; thinner ends keep them round.
  face->pixelsPerUnitMultiplier = 1.3f;
  engine::RectTransform* rect = face->rectTransform();
  rect->SetSizeDelta(kCellSize);
  engine::GameObject* root = face->gameObject();

  engine::Label* off = UiKit::CreateLabel(rect, "TxtOff", "", UiKit::TextStyle::Body);
  UiKit::Stretch(off->rectTransform(), {24.f, 6.f}, {24.f, 0.f});
  FinishText(off, ThemeTextRole::Entry, 26);
  engine::Image* on = Picture(rect, "On", "language_on", true);
  on->pixelsPerUnitMultiplier = 1.3f;
  UiKit::Stretch(on->rectTransform());
  engine::Label* onText = UiKit::CreateLabel(on->rectTransform(), "TxtOn", "", UiKit::TextStyle::Body);
  onText->fontStyle = engine::FontStyle::Bold;
  UiKit::Stretch(onText->rectTransform(), {24.f, 10.f}, {24.f, 0.f});
  FinishText(onText, ThemeTextRole::OnAccent, 26);

  // The toggle only shows the choice; taps go to the button, so that tapping the language
  // in use leaves it chosen.
  auto* toggle = root->AddComponent<engine::Toggle>();
  toggle->SetTargetGraphic(face);
  toggle->SetGraphic(on);
  toggle->toggleTransition = engine::Toggle::ToggleTransition::None;
  toggle->transition = engine::Selectable::Transition::None;
  toggle->SetInteractable(false);
  UiKit::MakeButton(face);
  auto* entry = root->AddComponent<LanguageSelectToggle>();
  entry->m_Toggle = toggle;
  entry->txtOn = onText;
  entry->txtOff = off;
  return root;
}

void BuildSetting(Zel::View::ScreenBuild<SettingController>& s) {
  SettingController& controller = s.controller;
  engine::RectTransform* content = UiKit::CreateRect(&s.root, "Content");
  UiKit::Stretch(content);
  engine::Image* cardFace = Picture(content, "Card", "setting_panel", true);
  cardFace->raycastTarget = true;
  engine::RectTransform* card = UiKit::Place(cardFace->rectTransform(), UiKit::Anchor::Center, {kCardWidth, kCardHeight},
                                             {0.f, kCardY});

  engine::Image* header = Picture(card, "Header", "setting_header", true);
  UiKit::PlaceFromTop(header->rectTransform(), 0.f, {kCardWidth, kHeaderHeight});
  engine::Label* title = Text(header->rectTransform(), "Title", "SETTING_TITLE", UiKit::TextStyle::Title, ThemeTextRole::Title);
  UiKit::Stretch(title->rectTransform(), {150.f, 8.f}, {150.f, 0.f});
  FinishText(title, ThemeTextRole::Title, 36);

  engine::Image* deco = Picture(card, "Deco", "setting_deco", false);
  engine::RectTransform* decoRect = deco->rectTransform();
  decoRect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  decoRect->SetPivot({0.5f, 0.f});
  decoRect->SetSizeDelta({280.f, 200.f});
  // The holly is drawn high in its picture; lowered, it rests on the header as the bow does.
  decoRect->SetAnchoredPosition({0.f, s.theme == "christmas" ? -52.f : -14.f});

  engine::Image* closeFace = Picture(card, "CloseButton", "setting_close", false);
  UiKit::Place(closeFace->rectTransform(), UiKit::Anchor::TopRight, {112.f, 120.f}, {16.f, 8.f});
  s.BackOn(UiKit::MakeButton(closeFace));

  struct Switch {
    const char* name;
    const char* icon;
    const char* key;
  };
  const Switch rows[] = {{"Music", "icon_music", "SETTING_MUSIC"},
                          {"Sound", "icon_sound", "SETTING_SOUND"},
                          {"Vibration", "icon_vibration", "SETTING_VIBRATION"}};
  std::vector<engine::RectTransform*> switches;
  for (const Switch& entry : rows) {
    engine::RectTransform* row = CreateRow(card, entry.name, kRowHeight, entry.icon, entry.key);
    engine::Toggle* toggle = CreateSwitch(row);
    if (switches.size() == 2) {
      toggle->gameObject()->AddComponent<VibrationToggle>();
    } else {
      auto* audio = toggle->gameObject()->AddComponent<AudioToggle>();
      audio->isControlBgm = switches.empty();
      audio->isControlSfx = switches.size() == 1;
    }
    switches.push_back(row);
  }
  UiKit::PlaceInColumn(switches, kRowGap, UiKit::Anchor::Top, {0.f, kRowsTop});
  engine::RectTransform* languageTitle =
      CreateRow(card, "LanguageTitle", kLanguageTitleHeight, "icon_language", "SETTING_LANGUAGE");
  UiKit::PlaceFromTop(languageTitle, kLanguageTitleTop);

  const UiKit::CardGrid grid{kCellSize, kCellSpacing, 2};
  engine::GridLayoutGroup* list =
      UiKit::CreateGrid(card, "LanguageList", grid, kInnerWidth, static_cast<int>(SettingController::Languages().size()));
  UiKit::PlaceFromTop(UiKit::RectOf(list), kGridTop);

  engine::Label* followUs = Text(card, "FollowUs", "SETTING_FOLLOW_US", UiKit::TextStyle::Small, ThemeTextRole::Hint);
  UiKit::Place(followUs->rectTransform(), UiKit::Anchor::Bottom, {kInnerWidth, 56.f}, {0.f, kFollowUsBottom});
  FinishText(followUs, ThemeTextRole::Hint, 24);

  controller.FanpageBtn = CreateSocialButton(card, "FanpageButton", "SETTING_FANPAGE");
  controller.TiktokBtn = CreateSocialButton(card, "TiktokButton", "SETTING_TIKTOK");
  UiKit::PlaceInRow(std::vector{UiKit::RectOf(controller.FanpageBtn.Get()), UiKit::RectOf(controller.TiktokBtn.Get())},
                    kCellSpacing.x, UiKit::Anchor::Bottom, {0.f, kButtonsBottom});

  s.animated = content;
  controller.languageSelectPrefab = engine::Resources::Load<engine::Template>(LanguageSelectToggle::kTemplate);
  controller.languageSelectContainer = list->transform();
}

}  // namespace

void RegisterSettings(engine::World& world) {
  world.resources().RegisterTemplate(LanguageSelectToggle::kTemplate, BuildLanguageEntry);
  Zel::View::RegisterScreen<Scenes::Setting, SettingController>(world, {}, BuildSetting);
}
