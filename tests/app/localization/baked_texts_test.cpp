/*
 * Reads a translated text and the localization settings from the baked package to check that both
 * are in it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "app/localization/lt_setting.h"
#include "engine/render/font_library.h"
#include "tests/support/test_world.h"

namespace {

TestWorld::Options Baked() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  return options;
}

TEST(BakedTextsTest, TheLanguageNameIsTranslatedInThai) {
  TestWorld tw(Baked());
  RegisterLocalization(tw.world());
  // A lookup that finds no text answers its own key, so any other result means the row holds text.
  EXPECT_NE(LocalizationController::GetString("LANGUAGE_NAME", "Thai"), "LANGUAGE_NAME");
  // The font language outlives this world, so it is put back for the tests that follow.
  engine::FontLibrary::SetLanguage("English");
}

TEST(BakedTextsTest, TheLocalizationSettingsAreInThePackage) {
  TestWorld tw(Baked());
  const LT_Setting& setting = LT_Setting::Instance();
  EXPECT_FALSE(tw.Logged(engine::LogType::Warning, "LocalizationTool Settings"));
  EXPECT_FALSE(tw.Logged(engine::LogType::Error, "LocalizationTool Settings"));
  EXPECT_NE(setting.StylePresetFor("Thai", "body"), nullptr);
}

}  // namespace
