#include "app/settings/setting_scenes.h"

#include <string>
#include <utility>
#include <vector>

#include "app/audio/audio_toggle.h"
#include "app/audio/button_audio.h"
#include "app/localization/localized_rich_text_direct.h"
#include "app/settings/language_select_toggle.h"
#include "app/settings/setting_controller.h"
#include "app/settings/vibration_toggle.h"
#include "app/theme/theme_colors.h"
#include "app/theme/theme_manager.h"
#include "app/theme/themed_image.h"
#include "app/theme/themed_text.h"
#include "app/ui_kit.h"
#include "app/view/scene_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"

namespace {

using engine::Color;
using engine::Vector2;
using UiKit::Hex;

// Heights from the top of the card down, in canvas pixels.
constexpr float kCardWidth = 920.f;
constexpr float kCardHeight = 1588.f;
constexpr float kCardY = -60.f;
constexpr float kInset = 48.f;
constexpr float kInnerWidth = kCardWidth - 2.f * kInset;
constexpr float kHeaderHeight = 136.f;
constexpr float kRowsTop = kHeaderHeight + 28.f;
constexpr float kRowHeight = 108.f;
constexpr float kRowGap = 8.f;
constexpr float kLanguageTitleTop = kRowsTop + 3.f * kRowHeight + 2.f * kRowGap + 24.f;
constexpr float kLanguageTitleHeight = 80.f;
constexpr float kGridTop = kLanguageTitleTop + kLanguageTitleHeight + 12.f;
constexpr Vector2 kCellSize{(kInnerWidth - 20.f) / 2.f, 88.f};
constexpr Vector2 kCellSpacing{20.f, 14.f};
constexpr float kButtonHeight = 128.f;
constexpr float kButtonsBottom = 48.f;
constexpr float kFollowUsBottom = kButtonsBottom + kButtonHeight + 8.f;

engine::Label* Text(engine::Transform* parent, const std::string& name, const std::string& key, UiKit::TextStyle style,
                    ThemeTextRole role) {
  engine::Label* label = UiKit::CreateLabel(parent, name, key, style, ThemeColorsOf("default").Text(role));
  label->gameObject()->AddComponent<LocalizedRichTextDirect>();
  return label;
}

// One line that shrinks to fit its box. Call once the label sits where it stays: its themed
// entries keep its position.
void FinishText(engine::Label* label, ThemeTextRole role, int minSize) {
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = minSize;
  label->resizeTextMaxSize = label->fontSize;
  label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  AddThemeTextColors(label, role);
}

engine::Image* Picture(engine::Transform* parent, const std::string& name, const std::string& sprite, bool sliced) {
  engine::Image* image = UiKit::CreateImage(parent, name, "");
  image->type = sliced ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
  image->raycastTarget = false;
  ThemedImage::Add(image, sprite, false);
  return image;
}

void AddClickSound(engine::GameObject* object) { object->AddComponent<ButtonAudio>(); }

// A switch: the "off" pill is the face, the "on" pill fades in over it while on.
engine::Toggle* CreateSwitch(engine::Transform* parent) {
  engine::Image* face = Picture(parent, "Switch", "toggle_off", false);
  face->raycastTarget = true;
  engine::RectTransform* rect = face->rectTransform();
  rect->SetAnchors({1.f, 0.5f}, {1.f, 0.5f});
  rect->SetPivot({1.f, 0.5f});
  rect->SetSizeDelta({180.f, 96.f});
  rect->SetAnchoredPosition({0.f, 0.f});
  engine::Image* on = Picture(rect, "On", "toggle_on", false);
  UiKit::Stretch(on->rectTransform());
  auto* toggle = face->gameObject()->AddComponent<engine::Toggle>();
  toggle->SetTargetGraphic(face);
  toggle->SetGraphic(on);
  return toggle;
}

engine::RectTransform* CreateRow(engine::RectTransform* card, const std::string& name, float top, const std::string& icon,
                                 const std::string& key) {
  engine::RectTransform* row = UiKit::PlaceFromTop(UiKit::CreateRect(card, name), top, {kInnerWidth, kRowHeight});
  engine::Image* picture = Picture(row, "Icon", icon, false);
  engine::RectTransform* iconRect = picture->rectTransform();
  iconRect->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
  iconRect->SetPivot({0.f, 0.5f});
  iconRect->SetSizeDelta({96.f, 96.f});
  iconRect->SetAnchoredPosition({0.f, 0.f});
  engine::Label* label = Text(row, "Label", key, UiKit::TextStyle::Body, ThemeTextRole::Body);
  label->alignment = engine::TextAnchor::MiddleLeft;
  label->fontStyle = engine::FontStyle::Bold;
  engine::RectTransform* labelRect = label->rectTransform();
  labelRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  labelRect->SetOffsetMin({96.f + 28.f, 0.f});
  labelRect->SetOffsetMax({-(180.f + 24.f), 0.f});
  FinishText(label, ThemeTextRole::Body, 28);
  return row;
}

engine::Button* CreateSocialButton(engine::RectTransform* card, const std::string& name, const std::string& key, float x) {
  engine::Image* face = Picture(card, name, "button_social", true);
  face->raycastTarget = true;
  engine::RectTransform* rect = face->rectTransform();
  rect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  rect->SetPivot({0.5f, 0.f});
  rect->SetSizeDelta({kCellSize.x, kButtonHeight});
  rect->SetAnchoredPosition({x, kButtonsBottom});
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  engine::Label* caption = Text(rect, "Label", key, UiKit::TextStyle::Button, ThemeTextRole::OnButton);
  UiKit::Stretch(caption->rectTransform(), {24.f, UiKit::Metrics::ButtonLip}, {24.f, 0.f});
  FinishText(caption, ThemeTextRole::OnButton, 30);
  AddClickSound(face->gameObject());
  return button;
}

engine::GameObject* BuildLanguageEntry(engine::Transform* parent) {
  engine::Image* face = Picture(parent, "LanguageSelectToggle", "language_off", true);
  face->raycastTarget = true;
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
  auto* button = root->AddComponent<engine::Button>();
  button->SetTargetGraphic(face);
  AddClickSound(root);
  auto* entry = root->AddComponent<LanguageSelectToggle>();
  entry->m_Toggle = toggle;
  entry->txtOn = onText;
  entry->txtOff = off;
  return root;
}

void BuildSettingScene(const std::string& theme) {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
  engine::GameObject* root = canvas->gameObject();
  auto* controller = root->AddComponent<SettingController>();
  controller->SetCanvas(canvas);

  engine::RectTransform* content = UiKit::CreateRect(root->transform(), "Content");
  UiKit::Stretch(content);
  engine::Image* cardFace = Picture(content, "Card", "setting_panel", true);
  cardFace->raycastTarget = true;
  engine::RectTransform* card = cardFace->rectTransform();
  card->SetSizeDelta({kCardWidth, kCardHeight});
  card->SetAnchoredPosition({0.f, kCardY});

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
  decoRect->SetAnchoredPosition({0.f, theme == "christmas" ? -52.f : -14.f});

  engine::Image* closeFace = Picture(card, "CloseButton", "setting_close", false);
  closeFace->raycastTarget = true;
  engine::RectTransform* closeRect = closeFace->rectTransform();
  closeRect->SetAnchors({1.f, 1.f}, {1.f, 1.f});
  closeRect->SetPivot({1.f, 1.f});
  closeRect->SetSizeDelta({112.f, 120.f});
  closeRect->SetAnchoredPosition({-16.f, -8.f});
  auto* close = closeFace->gameObject()->AddComponent<engine::Button>();
  AddClickSound(closeFace->gameObject());
  engine::Ref<SettingController> self = controller;
  close->onClick.AddListener([self] {
    if (SettingController* live = self.Get()) live->OnKeyBack();
  });

  struct RowSpec {
    const char* name;
    const char* icon;
    const char* key;
  };
  const RowSpec rows[] = {{"Music", "icon_music", "SETTING_MUSIC"},
                          {"Sound", "icon_sound", "SETTING_SOUND"},
                          {"Vibration", "icon_vibration", "SETTING_VIBRATION"}};
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform* row =
        CreateRow(card, rows[i].name, kRowsTop + static_cast<float>(i) * (kRowHeight + kRowGap), rows[i].icon, rows[i].key);
    engine::Toggle* toggle = CreateSwitch(row);
    if (i == 2) {
      toggle->gameObject()->AddComponent<VibrationToggle>();
    } else {
      auto* audio = toggle->gameObject()->AddComponent<AudioToggle>();
      audio->isControlBgm = i == 0;
      audio->isControlSfx = i == 1;
    }
  }

  engine::RectTransform* languageTitle =
      CreateRow(card, "LanguageTitle", kLanguageTitleTop, "icon_language", "SETTING_LANGUAGE");
  languageTitle->SetSizeDelta({kInnerWidth, kLanguageTitleHeight});

  engine::RectTransform* list = UiKit::PlaceFromTop(UiKit::CreateRect(card, "LanguageList"), kGridTop, {kInnerWidth, 0.f});
  auto* grid = list->gameObject()->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = kCellSize;
  grid->spacing = kCellSpacing;
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  const int rowsOfEntries = static_cast<int>((SettingController::Languages().size() + 1) / 2);
  list->SetSizeDelta({kInnerWidth, static_cast<float>(rowsOfEntries) * (kCellSize.y + kCellSpacing.y) - kCellSpacing.y});

  engine::Label* followUs = Text(card, "FollowUs", "SETTING_FOLLOW_US", UiKit::TextStyle::Small, ThemeTextRole::Hint);
  engine::RectTransform* followRect = followUs->rectTransform();
  followRect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  followRect->SetPivot({0.5f, 0.f});
  followRect->SetSizeDelta({kInnerWidth, 56.f});
  followRect->SetAnchoredPosition({0.f, kFollowUsBottom});
  FinishText(followUs, ThemeTextRole::Hint, 24);

  const float buttonX = (kCellSize.x + kCellSpacing.x) / 2.f;
  controller->FanpageBtn = CreateSocialButton(card, "FanpageButton", "SETTING_FANPAGE", -buttonX);
  controller->TiktokBtn = CreateSocialButton(card, "TiktokButton", "SETTING_TIKTOK", buttonX);

  Zel::View::AddPopupScaleAnimation(content->gameObject(), controller);
  controller->languageSelectPrefab = engine::Resources::Load<engine::Template>(LanguageSelectToggle::kTemplate);
  controller->languageSelectContainer = list;
}

}  // namespace

void RegisterSettings(engine::World& world) {
  world.resources().RegisterTemplate(LanguageSelectToggle::kTemplate, BuildLanguageEntry);
  for (const char* theme : {"default", "halloween", "christmas"})
    world.RegisterScene(std::string(SettingController::kSceneBaseName) + "_" + theme,
                        [theme = std::string(theme)](engine::Scene) { BuildSettingScene(theme); });
}
