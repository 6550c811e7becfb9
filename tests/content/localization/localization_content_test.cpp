#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "app/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/render/font_library.h"
#include "engine/render/text_unicode.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"
#include "tests/tools/baker_fixture.h"
#include "tools/localization_baker.h"
#include "tools/localization_source.h"

namespace baker_test {
namespace {

using engine::LogType;

// The keys the app shell's screens name, and LANGUAGE_NAME.
const char* const kShellKeys[] = {
    "LANGUAGE_NAME",   "SETTING_TITLE",     "SETTING_MUSIC",   "SETTING_SOUND",  "SETTING_VIBRATION",
    "SETTING_LANGUAGE", "SETTING_FOLLOW_US", "SETTING_FANPAGE", "SETTING_TIKTOK", "SETTING_ON",
    "SETTING_OFF",     "POLICY_TITLE",      "POLICY_TEXT",     "POLICY_READ",    "POLICY_ACCEPT",
    "TUTORIAL_TAP_TO_CONTINUE", "OK",       "YES",             "NO",             "NOTICE"};

// The texts of the shipped content, baked once per test process: key -> 18 texts in column order.
class ShippedTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_package = new TempFolder();
    LogCapture log;
    std::vector<std::string> files;
    ASSERT_TRUE(baker::BakeLocalization(RealContent(), s_package->path(), files));
    s_warnings = new std::vector<std::string>(log.Of(LogType::Warning));
    s_rows = new std::map<std::string, std::vector<std::string>>();
    Database db(s_package->path() / "localize.db");
    for (auto& row : db.Query("SELECT * FROM LocalizeData")) (*s_rows)[row.front()] = {row.begin() + 1, row.end()};
  }
  static void TearDownTestSuite() {
    delete s_package;
    delete s_warnings;
    delete s_rows;
  }

  static const char* Language(size_t column) { return baker::kLocalizationLanguages[column]; }
  static const std::vector<std::string>& Texts(const std::string& key) { return s_rows->at(key); }
  static std::string Shown(std::string text) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
    return text;
  }

  static TempFolder* s_package;
  static std::vector<std::string>* s_warnings;
  static std::map<std::string, std::vector<std::string>>* s_rows;
};

TempFolder* ShippedTexts::s_package = nullptr;
std::vector<std::string>* ShippedTexts::s_warnings = nullptr;
std::map<std::string, std::vector<std::string>>* ShippedTexts::s_rows = nullptr;

TEST_F(ShippedTexts, BakeWithoutAWarning) {
  EXPECT_TRUE(s_warnings->empty()) << s_warnings->front();
}

TEST_F(ShippedTexts, EveryKeyIsTranslatedIntoAllEighteenLanguagesWithItsPlaceholdersAndLineBreaks) {
  for (const char* key : kShellKeys) EXPECT_TRUE(s_rows->count(key)) << key << " is missing";
  for (const auto& [key, texts] : *s_rows) {
    SCOPED_TRACE(key);
    ASSERT_EQ(texts.size(), baker::kLocalizationLanguages.size());
    const std::string& english = texts[0];
    auto lineBreaks = [](const std::string& text) {
      size_t count = 0;
      for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2)) ++count;
      return count;
    };
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string& text = texts[i];
      EXPECT_FALSE(text.empty()) << Language(i);
      EXPECT_EQ(baker::PlaceholdersOf(text), baker::PlaceholdersOf(english)) << Language(i);
      EXPECT_EQ(lineBreaks(text), lineBreaks(english)) << Language(i) << ": " << text;
      EXPECT_EQ(text.find_first_of("\n\t\r"), std::string::npos) << Language(i);
      EXPECT_EQ(engine::TextUnicode::Encode(engine::TextUnicode::Decode(text)), text) << Language(i) << " is not UTF-8";
    }
  }
}

TEST_F(ShippedTexts, EachLanguageNamesItselfInItsOwnWords) {
  const std::vector<std::string> names = {"English",  "Tiếng Việt", "العربية", "简体中文",         "繁體中文",
                                          "Français", "Deutsch",    "עברית",   "Bahasa Indonesia", "Italiano",
                                          "日本語",   "한국어",     "Bahasa Melayu", "Português",  "Русский",
                                          "Español",  "ไทย",        "Türkçe"};
  EXPECT_EQ(Texts("LANGUAGE_NAME"), names);
}

// The game reads the baked database as the baker wrote it: every key in every language, by the
// game's language names, with the line breaks made real.
TEST_F(ShippedTexts, TheGameReadsEveryTextBackInEveryLanguage) {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  TestWorld w(options);
  RegisterLocalization(w.world());
  for (size_t i = 0; i < baker::kLocalizationLanguages.size(); ++i) {
    std::string language = Language(i);
    for (size_t at = 0; at < language.size(); ++at) {
      if (at == 0 || language[at - 1] == '_') language[at] = static_cast<char>(std::toupper(language[at]));
    }
    for (const auto& [key, texts] : *s_rows) {
      EXPECT_EQ(LocalizationController::GetString(key, language), Shown(texts[i])) << key << " in " << language;
    }
  }
  EXPECT_NE(LocalizationController::GetString("POLICY_TEXT", "Japanese").find('\n'), std::string::npos);
  EXPECT_FALSE(w.Logged(LogType::Warning, "No LocalizedData entry"));
  EXPECT_FALSE(w.Logged(LogType::Error, "not ready"));
}

// Every character of every text has a glyph in the font chain of its own language, regular and
// bold: no boxes and no blanks where the player reads.
TEST_F(ShippedTexts, EveryCharacterHasAGlyphInItsLanguagesFonts) {
  TestWorld w;
  for (size_t i = 0; i < baker::kLocalizationLanguages.size(); ++i) {
    auto font = engine::FontLibrary::ForLanguage(Language(i));
    ASSERT_NE(font, nullptr);
    for (const auto& [key, texts] : *s_rows) {
      for (char32_t c : engine::TextUnicode::Decode(Shown(texts[i]))) {
        if (c == U'\n') continue;
        for (engine::FontStyle style : {engine::FontStyle::Normal, engine::FontStyle::Bold}) {
          ASSERT_EQ(font->FaceFor(U'\U000F0001', style).face, nullptr) << "a private-use character has no glyph";
          EXPECT_NE(font->FaceFor(c, style).face, nullptr)
              << key << " in " << Language(i) << ": no glyph for U+" << std::hex << static_cast<uint32_t>(c);
        }
      }
    }
  }
}

// The answers of the message popups fit the caption of the kit's standard button (two of them
// side by side fill a popup) on one line in every language, at a size no smaller than a
// button's floor.
TEST_F(ShippedTexts, PopupAnswersFitOnTheKitsButton) {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  TestWorld w(options);
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
  const char* const keys[] = {"OK", "YES", "NO", "POLICY_ACCEPT"};
  for (size_t i = 0; i < baker::kLocalizationLanguages.size(); ++i) {
    for (const char* key : keys) {
      engine::Button* button = UiKit::CreateButton(canvas->transform(), key, Texts(key)[i]);
      auto* caption = button->gameObject()->GetComponentInChildren<engine::Label>(true);
      caption->font = engine::FontLibrary::ForLanguage(Language(i));
      w.Step();
      EXPECT_GT(caption->LargestFittingSize(UiKit::Metrics::MinButtonSize, caption->fontSize,
                                            engine::HorizontalWrapMode::Overflow, caption->rectTransform()->rect().height),
                0)
          << key << " in " << Language(i) << ": " << caption->text();
      button->gameObject()->SetActive(false);
    }
  }
}

engine::RectTransform* Place(engine::RectTransform* rect, float x, float y, float width, float height) {
  rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  rect->SetPivot({0.f, 1.f});
  rect->SetSizeDelta({width, height});
  rect->SetAnchoredPosition({x, -y});
  return rect;
}

// A page of boxes and texts drawn on a canvas of the whole screen, one pixel a canvas pixel.
class ContactSheet {
 public:
  explicit ContactSheet(TestWorld& world) : m_world(world) {
    m_root = UiKit::CreateRect(nullptr, "Sheet");
    m_root->gameObject()->AddComponent<engine::Canvas>();
    UiKit::Stretch(UiKit::CreateImage(m_root, "Background", "", UiKit::Colors::Cream)->rectTransform());
  }

  engine::RectTransform* root() const { return m_root; }

  engine::RectTransform* Box(engine::RectTransform* parent, float x, float y, float width, float height) {
    return Place(UiKit::CreateRect(parent, "Box"), x, y, width, height);
  }
  engine::RectTransform* Cell(engine::RectTransform* parent, float x, float y, float width, float height,
                              engine::Color color) {
    return Place(UiKit::CreateImage(parent, "Cell", "", color)->rectTransform(), x, y, width, height);
  }
  // Centred text over the whole of `parent`, 10 pixels in from its sides, in the language's fonts.
  engine::Label* Text(engine::RectTransform* parent, const std::string& text, const std::string& language, int size,
                      bool bold, engine::Color color) {
    engine::Label* label =
        UiKit::CreateLabel(parent, "Text", text, bold ? UiKit::TextStyle::Title : UiKit::TextStyle::Body, color);
    label->font = engine::FontLibrary::ForLanguage(language);
    label->fontSize = size;
    label->lineSpacing = 1.1f;
    UiKit::Stretch(label->rectTransform(), {10.f, 0.f}, {10.f, 0.f});
    m_labels.push_back(label);
    return label;
  }

  // Draws the sheet and writes it as `name`.png under the test artifacts. A label drops every
  // line that does not fit its box, even the first one, and some scripts have lines twice as
  // tall as their font size (Arabic): a box made for Latin then shows nothing at all.
  void Save(const std::string& name) {
    m_world.Step();
    for (engine::Label* label : m_labels) {
      const engine::TextMesh& mesh = label->mesh();
      EXPECT_FALSE(mesh.truncated) << label->text() << " loses a line in its " << label->rectTransform()->rect().height
                                   << " px box";
      EXPECT_FALSE(mesh.quads.empty()) << label->text() << " draws nothing";
    }
    auto screen = m_world.CaptureScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(TestWorld::SavePng(*screen, name).empty());
  }

 private:
  TestWorld& m_world;
  engine::RectTransform* m_root = nullptr;  // not owned
  std::vector<engine::Label*> m_labels;     // not owned
};

TestWorld::Options SheetOptions(int width, int height) {
  TestWorld::Options options;
  options.rendering = TestWorld::Rendering::Software;
  options.screenWidth = width;
  options.screenHeight = height;
  return options;
}

// Every language's own name and the settings screen's words, one language a row.
TEST_F(ShippedTexts, SheetOfTheSettingsWordsInEveryLanguage) {
  TestWorld w(SheetOptions(1920, 2960));
  ContactSheet sheet(w);
  const char* const keys[] = {"SETTING_TITLE",   "SETTING_MUSIC", "SETTING_SOUND",   "SETTING_VIBRATION",
                              "SETTING_LANGUAGE", "SETTING_ON",   "SETTING_OFF",     "SETTING_FOLLOW_US",
                              "SETTING_FANPAGE", "SETTING_TIKTOK"};
  const float rowHeight = 160.f, cellWidth = 290.f, cellHeight = 70.f, left = 420.f;
  sheet.Text(sheet.Cell(sheet.root(), 0.f, 0.f, 1920.f, 64.f, UiKit::Colors::Rose),
             "LANGUAGE_NAME and the settings texts, 30 px in 290 px boxes", "English", 34, true, UiKit::Colors::OnAccent);
  for (size_t i = 0; i < baker::kLocalizationLanguages.size(); ++i) {
    const float top = 72.f + rowHeight * static_cast<float>(i);
    engine::RectTransform* row =
        sheet.Cell(sheet.root(), 0.f, top, 1920.f, rowHeight - 4.f, i % 2 ? UiKit::Colors::Cream : UiKit::Colors::Blush);
    sheet.Text(sheet.Box(row, 8.f, 8.f, 400.f, 36.f), Language(i), "English", 24, false, UiKit::Colors::PlumSoft)
        ->alignment = engine::TextAnchor::MiddleLeft;
    sheet.Text(sheet.Box(row, 8.f, 48.f, 400.f, 90.f), Texts("LANGUAGE_NAME")[i], Language(i), 38, true,
               UiKit::Colors::Plum)
        ->alignment = engine::TextAnchor::MiddleLeft;
    for (size_t k = 0; k < std::size(keys); ++k) {
      const float x = left + (cellWidth + 4.f) * static_cast<float>(k % 5);
      const float y = 6.f + (cellHeight + 4.f) * static_cast<float>(k / 5);
      sheet.Text(sheet.Cell(row, x, y, cellWidth, cellHeight, UiKit::Colors::Cloud), Texts(keys[k])[i], Language(i), 30,
                 k == 0, k == 0 ? UiKit::Colors::RoseDeep : UiKit::Colors::Plum)
          ->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    }
  }
  sheet.Save("localization_settings_sheet");
}

// The longer texts, wrapped as the popups and the policy screen wrap them: line breaks, Thai
// and CJK breaking, right-to-left paragraphs.
TEST_F(ShippedTexts, SheetOfThePolicyAndPopupTextsInEveryLanguage) {
  TestWorld w(SheetOptions(1880, 2664));
  ContactSheet sheet(w);
  const float width = 616.f, height = 434.f;
  for (size_t i = 0; i < baker::kLocalizationLanguages.size(); ++i) {
    const float x = 8.f + (width + 8.f) * static_cast<float>(i % 3);
    const float y = 8.f + (height + 8.f) * static_cast<float>(i / 3);
    engine::RectTransform* card = sheet.Cell(sheet.root(), x, y, width, height, UiKit::Colors::Cloud);
    sheet.Text(sheet.Cell(card, 0.f, 0.f, width, 68.f, UiKit::Colors::Rose), Texts("POLICY_TITLE")[i], Language(i), 30,
               true, UiKit::Colors::OnAccent);
    sheet.Text(sheet.Box(card, 8.f, 74.f, width - 16.f, 236.f), Shown(Texts("POLICY_TEXT")[i]), Language(i), 24, false,
               UiKit::Colors::Plum);
    sheet.Text(sheet.Box(card, 8.f, 312.f, width - 16.f, 50.f), Texts("POLICY_READ")[i], Language(i), 22, false,
               UiKit::Colors::LavenderDeep);
    const char* const buttons[] = {"POLICY_ACCEPT", "OK", "YES", "NO"};
    for (size_t b = 0; b < std::size(buttons); ++b) {
      sheet.Text(sheet.Cell(card, 8.f + 150.f * static_cast<float>(b), 366.f, 142.f, 60.f, UiKit::Colors::Lavender),
                 Texts(buttons[b])[i], Language(i), 22, true, UiKit::Colors::OnAccent)
          ->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    }
  }
  sheet.Save("localization_policy_sheet");
}

}  // namespace
}  // namespace baker_test
