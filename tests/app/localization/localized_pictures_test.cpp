#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "app/localization/localized_rich_text_direct.h"
#include "app/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/font_library.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

namespace {

namespace Colors = UiKit::Colors;
namespace Metrics = UiKit::Metrics;
using UiKit::TextStyle;

TestWorld::Options Drawn() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = TestWorld::Rendering::Software;
  options.screenWidth = 540;
  options.screenHeight = 960;
  return options;
}

// The key is the object's name, by which the test finds it later, and also the label's first text,
// which the component takes as its key.
engine::Label* Row(engine::Transform* parent, const std::string& key, float y, float height, const std::string& tag,
                   TextStyle style, engine::Color color) {
  engine::Label* label = UiKit::CreateLabel(parent, key, key, style, color);
  engine::RectTransform* rect = label->gameObject()->GetComponent<engine::RectTransform>();
  rect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  // With the pivot on the top edge, y is where the row's top lies, and rows further down have a
  // more negative y.
  rect->SetPivot({0.5f, 1.f});
  // The anchors span the parent's width, so x is a difference from it: in a 900 wide panel the row
  // is 900 minus twice the padding. Both anchors share one height, so y is the row's full height.
  rect->SetSizeDelta({-2.f * Metrics::Padding, height});
  rect->SetAnchoredPosition({0.f, y});
  label->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  // Kept inactive until the tag is set, since the preset is looked up on waking.
  label->gameObject()->SetActive(false);
  auto* direct = label->gameObject()->AddComponent<LocalizedRichTextDirect>();
  direct->stylePresetTag = tag;
  label->gameObject()->SetActive(true);
  return label;
}

// A card of localized labels in one language, each label localizing itself as the game's do,
// so the picture shows the language's fonts and line spacing at work.
TEST(LocalizedPicturesTest, LabelsDrawInTheirLanguagesScript) {
  for (const char* language : {"English", "Thai", "Japanese", "Arabic", "Vietnamese", "Chinese_Traditional", "Russian", "Hebrew", "Korean"}) {
    SCOPED_TRACE(language);
    TestWorld tw(Drawn());
    RegisterLocalization(tw.world());
    LocalizationController::SetLanguage(language);
    tw.world().RegisterScene("Card", [](engine::Scene) {
      engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
      engine::Image* backdrop = UiKit::CreateImage(canvas->transform(), "Backdrop", "", Colors::Cream);
      UiKit::Stretch(backdrop->rectTransform());
      engine::RectTransform* panel = UiKit::CreatePanel(canvas->transform(), "Panel", {900.f, 1280.f});
      UiKit::CreatePanelHeader(panel);
      Row(panel, "SETTING_TITLE", 0.f, Metrics::HeaderHeight, "title", TextStyle::Title, Colors::OnAccent);
      float y = -Metrics::HeaderHeight - Metrics::Gap;
      for (const char* key : {"LANGUAGE_NAME", "SETTING_MUSIC", "SETTING_SOUND", "SETTING_VIBRATION", "SETTING_LANGUAGE"}) {
        // Tall enough for the Arabic face, whose lines are about twice the font size.
        Row(panel, key, y, 112.f, "body", TextStyle::Body, Colors::Plum);
        y -= 112.f;
      }
      Row(panel, "POLICY_TEXT", y - Metrics::Gap, 460.f, "body", TextStyle::Body, Colors::PlumSoft);
    });
    tw.world().LoadScene("Card", engine::LoadSceneMode::Single);
    tw.Step(2);
    for (const char* key : {"SETTING_TITLE", "LANGUAGE_NAME", "SETTING_MUSIC", "POLICY_TEXT"}) {
      engine::GameObject* row = tw.Find(std::string("Card/Canvas/Panel/") + key);
      ASSERT_NE(row, nullptr) << key;
      EXPECT_NE(row->GetComponent<engine::Label>()->text(), key);
    }
    auto screen = tw.CaptureScreen();
    ASSERT_NE(screen, nullptr);
    TestWorld::SavePng(*screen, std::string("localized_card_") + language);
    EXPECT_TRUE(picture::EveryLabelFits(tw.Find("Card/Canvas")));
    for (const char* key : {"SETTING_TITLE", "LANGUAGE_NAME", "SETTING_MUSIC", "POLICY_TEXT"})
      EXPECT_TRUE(picture::Shows(*screen, tw.Find(std::string("Card/Canvas/Panel/") + key)));
    engine::FontLibrary::SetLanguage("English");
  }
}

}  // namespace
