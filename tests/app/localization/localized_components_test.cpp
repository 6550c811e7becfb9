/*
 * Checks the components that put localized texts, pictures and objects on screen, and the
 * LT_Setting data that gives them fonts and style presets. ComponentTest writes kRows into the
 * package, opens it and makes a canvas. A typical test picks a language, adds a component to an
 * inactive object, sets its fields, and then activates the object, which makes the component do
 * its work. Choose and SetLanguage both pick the language, so either has to come before the step
 * that localizes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/localization/game_object_swap_active.h"
#include "app/localization/localized_image.h"
#include "app/localization/localized_rich_text_by_id.h"
#include "app/localization/localized_rich_text_direct.h"
#include "app/localization/localized_text.h"
#include "app/localization/lt_setting.h"
#include "app/ui_kit.h"
#include "engine/core/file.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/app/localization/localization_fixture.h"

using engine::GameObject;
using engine::Label;
using engine::LogType;
using namespace localization_test;

namespace {

// The gaps matter as much as the texts. BROKEN asks for a second argument, so a single parameter
// is too few for it, and a key without a row here serves as a missing one.
const std::vector<Row> kRows{
    {{"key", "SETTING_TITLE"}, {"english", "Settings"}, {"french", "Paramètres"}, {"japanese", "設定"}, {"thai", "การตั้งค่า"}},
    {{"key", "COINS"}, {"english", "{0} coins"}, {"french", "{0} pièces"}},
    {{"key", "GIFT"}, {"english", "{0} sent you {1}"}, {"french", "{0} vous a envoyé {1}"}},
    {{"key", "BROKEN"}, {"english", "Only {1}"}},
};

class ComponentTest : public LocalizationTest {
 protected:
  // The package must be written before Open(), and the canvas is the parent of what the tests
  // create.
  ComponentTest() {
    WritePackage(kRows);
    Open();
    canvas = UiKit::CreateScreenCanvas("Canvas")->transform();
  }
  // Writes the stored preference directly instead of going through the controller. The tests
  // expect a component that wakes afterwards to follow it.
  void Choose(const std::string& language) { engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, language); }
  // A label showing `text`, with the component added while its object is inactive, so that
  // the test can set the component's fields before it wakes.
  template <class T>
  std::pair<Label*, T*> Make(const std::string& text, bool wake = true) {
    Label* label = UiKit::CreateLabel(canvas, "Label", text);
    label->gameObject()->SetActive(false);
    T* component = label->gameObject()->AddComponent<T>();
    // With `wake` false the object stays inactive, and the test must activate it once the fields
    // are set.
    if (wake) label->gameObject()->SetActive(true);
    return {label, component};
  }

  engine::Transform* canvas = nullptr;
};

TEST_F(ComponentTest, RichTextDirectTakesItsLabelsTextAsTheKey) {
  Choose("French");
  auto [label, direct] = Make<LocalizedRichTextDirect>("SETTING_TITLE");
  EXPECT_EQ(direct->localizeKey, "SETTING_TITLE");
  EXPECT_EQ(label->text(), "Paramètres");
  // Updating again does not take the shown text for a key.
  direct->UpdateText();
  EXPECT_EQ(label->text(), "Paramètres");
}

// Waking normally copies the label's text into localizeKey. An empty label must not overwrite a
// key that is already there.
TEST_F(ComponentTest, RichTextDirectKeepsAKeySetByCodeWhenItsLabelIsEmpty) {
  auto [label, direct] = Make<LocalizedRichTextDirect>("", false);
  direct->localizeKey = "SETTING_TITLE";
  label->gameObject()->SetActive(true);
  EXPECT_EQ(label->text(), "Settings");
}

TEST_F(ComponentTest, RichTextDirectFormatsItsParameters) {
  struct Case {
    const char* key;
    std::vector<std::string> params;
    const char* language;
    const char* text;
  };
  // With "25", "{0} pièces" becomes "25 pièces". MISSING_KEY has no row in kRows, so the key
  // itself is the expected text, whatever the parameters.
  const Case cases[] = {
      {"COINS", {"25"}, "English", "25 coins"},
      {"COINS", {"25"}, "French", "25 pièces"},
      {"GIFT", {"Mia", "a hat"}, "English", "Mia sent you a hat"},
      {"GIFT", {"Mia", "un chapeau"}, "French", "Mia vous a envoyé un chapeau"},
      // Too few parameters: the text as it is, never a crash.
      {"BROKEN", {"x"}, "English", "Only {1}"},
      {"MISSING_KEY", {"x"}, "English", "MISSING_KEY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " in " + c.language);
    Choose(c.language);
    // A new label for each case keeps the key and text of the previous one out of it.
    auto [label, direct] = Make<LocalizedRichTextDirect>(c.key, false);
    direct->hasParam = true;
    direct->paramString = c.params;
    label->gameObject()->SetActive(true);
    EXPECT_EQ(label->text(), c.text);
  }
}

// Covers three states of a label: awake and shown, woken and then hidden, and not yet woken. The
// first two already hold their key in the component, so they can be localized again from it.
TEST_F(ComponentTest, UpdateAllLoadedRelocalizesEveryDirectLabelHiddenOnesIncluded) {
  auto [shown, a] = Make<LocalizedRichTextDirect>("SETTING_TITLE");
  auto [hidden, b] = Make<LocalizedRichTextDirect>("SETTING_TITLE");
  hidden->gameObject()->SetActive(false);
  // Never woken: its text is still its key and must stay so until it wakes.
  auto [sleeping, c] = Make<LocalizedRichTextDirect>("SETTING_TITLE", false);
  EXPECT_EQ(shown->text(), "Settings");

  LocalizationController::SetLanguage("French");
  // The test makes this call itself after the switch, and it has to reach inactive objects as
  // well.
  LocalizedRichTextDirect::UpdateAllLoaded();
  EXPECT_EQ(shown->text(), "Paramètres");
  EXPECT_EQ(hidden->text(), "Paramètres");
  // Were this text replaced now, the component would take "Paramètres" for its key on waking and
  // find no row for it.
  EXPECT_EQ(sleeping->text(), "SETTING_TITLE");
  sleeping->gameObject()->SetActive(true);
  EXPECT_EQ(sleeping->text(), "Paramètres");
}

// Follows one label through languages with a font of their own and then to one without. The
// component may replace or clear a font that it set itself, but not one that came from elsewhere.
TEST_F(ComponentTest, RichTextDirectTakesTheLanguagesFontAndGivesItBack) {
  LocalizationController::SetLanguage("Japanese");
  auto [label, direct] = Make<LocalizedRichTextDirect>("SETTING_TITLE");
  EXPECT_EQ(label->text(), "設定");
  EXPECT_EQ(label->font, engine::FontLibrary::ForLanguage("Japanese"));

  LocalizationController::SetLanguage("Chinese_Traditional");
  direct->UpdateText();
  EXPECT_EQ(label->font, engine::FontLibrary::ForLanguage("Chinese_Traditional"));

  // French needs no font of its own: the label goes back to the one that follows the language.
  LocalizationController::SetLanguage("French");
  direct->UpdateText();
  EXPECT_EQ(label->font, nullptr);
  EXPECT_EQ(engine::FontLibrary::language(), "French");

  // A font the screen chose itself is left alone.
  auto own = engine::FontLibrary::ForLanguage("Thai");
  label->font = own;
  direct->UpdateText();
  EXPECT_EQ(label->font, own);
}

// The base constructor has already opened localization when this settings file is written, so
// these tests depend on the settings being read later than that.
class PresetTest : public ComponentTest {
 protected:
  PresetTest() {
    // Two Thai "title" presets stand in a row so that the order of matching shows: 1.3 must win
    // over 2.0. The Japanese "title" and the Thai "body" each match in one field only and must be
    // passed over.
    engine::File::WriteAllText(tw.packagePath() / "LocalizationTool Settings.json", R"({
      "vietnameseFont": "",
      "stylePresets": [
        {"language": "Thai", "tag": "title", "fontMaterial": {"color": "#336699", "lineSpacing": 1.3}},
        {"language": "Thai", "tag": "title", "fontMaterial": {"lineSpacing": 2.0}},
        {"language": "Japanese", "tag": "title", "fontMaterial": {"fontStyle": "Normal"}},
        {"language": "Thai", "tag": "body", "fontMaterial": {"fontStyle": "Italic"}}
      ]})");
  }
};

TEST_F(PresetTest, RichTextDirectTakesTheFirstMatchingPreset) {
  Choose("Thai");
  auto [label, direct] = Make<LocalizedRichTextDirect>("SETTING_TITLE", false);
  direct->stylePresetTag = "title";
  label->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(label->lineSpacing, 1.3f);
  // The last pair of "#336699" is blue: 0x99 is 153, and 153 / 255 is 0.6.
  EXPECT_NEAR(label->color.b, 0x99 / 255.f, 1e-4);
  // The chosen preset has no fontStyle, so the label's own stays. Italic here would mean that the
  // "body" preset was applied.
  EXPECT_EQ(label->fontStyle, engine::FontStyle::Normal);

  // No tag, or no preset for the language: the label keeps its own look.
  Choose("English");
  auto [plain, other] = Make<LocalizedRichTextDirect>("SETTING_TITLE", false);
  other->stylePresetTag = "title";
  plain->fontStyle = engine::FontStyle::Bold;
  // Read before waking, so that the later comparison shows whether the component changed it.
  const float spacing = plain->lineSpacing;
  plain->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(plain->lineSpacing, spacing);
  EXPECT_EQ(plain->fontStyle, engine::FontStyle::Bold);
}

// Korean is absent from the settings file, so it keeps its default font although the file was
// loaded.
TEST_F(PresetTest, AFontLeftEmptyGivesNoFont) {
  Choose("Vietnamese");
  EXPECT_EQ(LT_Setting::GetFontCurrentLanguage(), nullptr);
  Choose("Korean");
  EXPECT_EQ(LT_Setting::GetFontCurrentLanguage(), engine::FontLibrary::ForLanguage("Korean"));
}

TEST(LtSettingTest, FontsForTheFiveLanguagesOnly) {
  TestWorld tw;
  const LT_Setting setting;  // the defaults: each language its own chain
  for (const char* language : {"Vietnamese", "Chinese_Simplified", "Chinese_Traditional", "Korean", "Japanese"})
    EXPECT_EQ(setting.FontFor(language), engine::FontLibrary::ForLanguage(language)) << language;
  // A name that is no known language gets the same answer as a known one without a font entry:
  // null, and no failure.
  for (const char* language : {"English", "Thai", "Arabic", "Hebrew", "Russian", "Klingon"})
    EXPECT_EQ(setting.FontFor(language), nullptr) << language;
}

// Bad input is dropped at the smallest level that holds it: the whole text, one field, or one
// preset. The second argument of FromJson is the name that the log messages put in front.
TEST(LtSettingTest, BadSettingsKeepTheirDefaultsAndSaySo) {
  TestWorld tw;
  LT_Setting broken = LT_Setting::FromJson("[1, 2", "test");
  EXPECT_EQ(broken.japaneseFont, "Japanese");
  EXPECT_TRUE(tw.Logged(LogType::Error, "test: not a JSON object"));

  // A number is no font name, so koreanFont keeps its default. The first preset lacks a language
  // and is dropped whole, while the second loses just its three bad values and stays.
  LT_Setting partly = LT_Setting::FromJson(R"({"koreanFont": 3, "stylePresets": [
      {"tag": "title"},
      {"language": "Thai", "tag": "t", "fontMaterial": {"color": "red", "fontStyle": "Heavy", "lineSpacing": -1}},
      {"language": "Thai", "tag": "ok", "fontMaterial": {"color": "#11223344"}}]})",
                                           "test");
  EXPECT_EQ(partly.koreanFont, "Korean");
  // Three presets go in and two come out, so index 0 is now the one tagged "t". The ASSERT guards
  // the indexing below.
  ASSERT_EQ(partly.stylePresets.size(), 2u);
  EXPECT_FALSE(partly.stylePresets[0].fontMaterial.color.has_value());
  EXPECT_FALSE(partly.stylePresets[0].fontMaterial.fontStyle.has_value());
  EXPECT_FALSE(partly.stylePresets[0].fontMaterial.lineSpacing.has_value());
  // Eight digits carry alpha in the last pair: 0x44 is 68, and 68 / 255 is about 0.267.
  EXPECT_NEAR(partly.stylePresets[1].fontMaterial.color->a, 0x44 / 255.f, 1e-4);
  // The index in this message is the position in the JSON array, not in the list that was kept.
  EXPECT_TRUE(tw.Logged(LogType::Warning, "stylePresets[0] needs a language and a tag"));
  EXPECT_TRUE(tw.Logged(LogType::Warning, "color is not #RRGGBB"));
}

// Instance() is asked twice, yet the missing file may be reported once, so the defaults have to be
// kept after the first try. An instance left over from an earlier world would log nothing and make
// the count 0.
TEST(LtSettingTest, AMissingAssetWarnsOnceAndGivesTheDefaults) {
  TestWorld tw;
  EXPECT_EQ(LT_Setting::Instance().koreanFont, "Korean");
  EXPECT_TRUE(LT_Setting::Instance().stylePresets.empty());
  int warnings = 0;
  for (const auto& entry : tw.logs())
    if (entry.message.find("the localization settings keep their defaults") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(ComponentTest, RichTextByIdLocalizesEveryTimeItIsEnabled) {
  auto [label, byId] = Make<LocalizedRichTextById>("", false);
  byId->id = "COINS";
  byId->hasParam = true;
  byId->param = 120;
  label->gameObject()->SetActive(true);
  EXPECT_EQ(label->text(), "120 coins");

  LocalizationController::SetLanguage("French");
  byId->param = 7;
  // Neither the new language nor the new parameter shows until the component is enabled again.
  EXPECT_EQ(label->text(), "120 coins");  // only on enable
  label->gameObject()->SetActive(false);
  label->gameObject()->SetActive(true);
  EXPECT_EQ(label->text(), "7 pièces");

  // Without hasParam the text is not formatted, so its "{0}" stays visible. Switching the
  // component off and on counts as enabling, just as switching its object does.
  byId->hasParam = false;
  byId->SetEnabled(false);
  byId->SetEnabled(true);
  EXPECT_EQ(label->text(), "{0} pièces");
}

TEST_F(ComponentTest, LocalizedTextLocalizesEveryTimeItIsEnabled) {
  auto [label, text] = Make<LocalizedText>("", false);
  text->id = "SETTING_TITLE";
  label->gameObject()->SetActive(true);
  EXPECT_EQ(label->text(), "Settings");
  LocalizationController::SetLanguage("Thai");
  // Going inactive and active again is what makes the component read the new language.
  label->gameObject()->SetActive(false);
  label->gameObject()->SetActive(true);
  EXPECT_EQ(label->text(), "การตั้งค่า");
}

// The object is active, so each component wakes as it is added and logs its warning at once.
TEST_F(ComponentTest, ComponentsWithoutALabelWarnAndDoNothing) {
  GameObject* bare = GameObject::Create("Bare", canvas);
  bare->AddComponent<LocalizedRichTextDirect>();
  bare->AddComponent<LocalizedText>();
  bare->AddComponent<LocalizedImage>();
  EXPECT_TRUE(tw.Logged(LogType::Warning, "LocalizedRichTextDirect on Bare has no label"));
  EXPECT_TRUE(tw.Logged(LogType::Warning, "LocalizedText on Bare has no label"));
  EXPECT_TRUE(tw.Logged(LogType::Warning, "LocalizedImage on Bare has no image"));
}

// The sprite covers its whole texture, so its rect has the width and height given here.
std::shared_ptr<engine::Sprite> MakeSprite(int width, int height) {
  auto texture = std::make_shared<engine::Texture2D>(width, height);
  return engine::Sprite::Create(texture, engine::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)});
}

// The three sprites differ in size, so the rectangle alone tells which one was applied. French and
// Japanese have no field set here and keep the image's own sprite, still resized to its native 50
// by 40.
TEST_F(ComponentTest, LocalizedImageShowsTheLanguagesPictureAtItsNativeSize) {
  auto vietnamese = MakeSprite(300, 120);
  auto english = MakeSprite(260, 100);
  auto own = MakeSprite(50, 40);
  struct Case {
    const char* language;
    std::shared_ptr<engine::Sprite> shown;
  };
  const Case cases[] = {{"Vietnamese", vietnamese}, {"English", english}, {"French", own}, {"Japanese", own}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Choose(c.language);
    engine::Image* image = UiKit::CreateImage(canvas, "Picture", "");
    // Set before the object wakes, so that the component finds a picture to keep.
    image->sprite = own;
    image->gameObject()->SetActive(false);
    auto* localized = image->gameObject()->AddComponent<LocalizedImage>();
    localized->m_VietnameseSprite = vietnamese;
    localized->m_EnglishSprite = english;
    image->gameObject()->SetActive(true);
    EXPECT_EQ(image->sprite, c.shown);
    auto* rect = image->gameObject()->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, c.shown->rect().width);
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, c.shown->rect().height);
  }
}

// Vietnamese is chosen but just the English sprite is set. The image must keep its own rather than
// borrow the English one.
TEST_F(ComponentTest, LocalizedImageWithoutTheLanguagesPictureKeepsItsOwn) {
  Choose("Vietnamese");
  auto own = MakeSprite(50, 40);
  engine::Image* image = UiKit::CreateImage(canvas, "Picture", "");
  image->sprite = own;
  image->gameObject()->SetActive(false);
  image->gameObject()->AddComponent<LocalizedImage>()->m_EnglishSprite = MakeSprite(10, 10);
  image->gameObject()->SetActive(true);
  EXPECT_EQ(image->sprite, own);
}

TEST_F(ComponentTest, GameObjectSwapActiveShowsTheLanguagesObject) {
  struct Case {
    const char* language;
    const char* shown;
  };
  // English, French and Thai share the default object. The object names carry no underscore, so
  // "Chinese_Simplified" is paired with "ChineseSimplified" by hand.
  const Case cases[] = {
      {"English", "Default"},        {"French", "Default"},
      {"Thai", "Default"},           {"Vietnamese", "Vietnamese"},
      {"Chinese_Simplified", "ChineseSimplified"}, {"Chinese_Traditional", "ChineseTraditional"},
      {"Korean", "Korean"},          {"Japanese", "Japanese"},
  };
  const char* names[] = {"Default", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Korean", "Japanese"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Choose(c.language);
    GameObject* holder = GameObject::Create("Swap", canvas);
    // The holder stays inactive until its six fields are set, because the choice is made on
    // waking.
    holder->SetActive(false);
    std::map<std::string, GameObject*> objects;
    for (const char* name : names) objects[name] = GameObject::Create(name, holder->transform());
    auto* swap = holder->AddComponent<GameObjectSwapActive>();
    swap->defaultObject = objects["Default"];
    swap->vietnameseObject = objects["Vietnamese"];
    swap->chineseSimplifiedObject = objects["ChineseSimplified"];
    swap->chineseTraditionalObject = objects["ChineseTraditional"];
    swap->koreanObject = objects["Korean"];
    swap->japaneseObject = objects["Japanese"];
    holder->SetActive(true);
    // Exactly one of the six may be active. activeSelf reads the object's own flag, whatever its
    // parents' state.
    for (const char* name : names) EXPECT_EQ(objects[name]->activeSelf(), std::string(name) == c.shown) << name;
  }
}

TEST_F(ComponentTest, GameObjectSwapActiveFallsBackToTheDefaultWhenTheLanguagesObjectIsUnset) {
  Choose("Korean");
  GameObject* holder = GameObject::Create("Swap", canvas);
  holder->SetActive(false);
  GameObject* fallback = GameObject::Create("Default", holder->transform());
  // Starts switched off, so the swap has to turn it on. Leaving it alone would not pass.
  fallback->SetActive(false);
  GameObject* japanese = GameObject::Create("Japanese", holder->transform());
  auto* swap = holder->AddComponent<GameObjectSwapActive>();
  swap->defaultObject = fallback;
  swap->japaneseObject = japanese;
  holder->SetActive(true);
  EXPECT_TRUE(fallback->activeSelf());
  EXPECT_FALSE(japanese->activeSelf());
}

// The texts are open before the first scene builds: its labels never show their keys.
TEST_F(LocalizationTest, TheFirstScenesLabelsAreLocalizedOnTheFirstFrame) {
  WritePackage(kRows);
  SetDevice("French");
  Open();
  tw.world().RegisterScene("Title", [](engine::Scene) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
    Label* label = UiKit::CreateLabel(canvas->transform(), "Title", "SETTING_TITLE");
    // The object is already active, so the component wakes here and takes the label's text as its
    // key.
    label->gameObject()->AddComponent<LocalizedRichTextDirect>();
  });
  tw.world().LoadScene("Title", engine::LoadSceneMode::Single);
  tw.Step(1);
  // The path runs from the scene through the canvas to the label, which shares the scene's name.
  GameObject* title = tw.Find("Title/Canvas/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<Label>()->text(), "Paramètres");
}

}  // namespace
