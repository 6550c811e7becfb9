/*
 * Checks which text a lookup returns, which language counts as current and how the database
 * connection behaves over scene loads, failures and quitting. A lookup takes the asked language's
 * column, then English, then the key itself, and logs a warning when it falls back. The current
 * language is the saved preference if the game has it, else the mapped device language, else
 * English; the fonts follow it. Tests of lookups write a package database and usually call Open
 * first; those that count messages clear the log in between.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/localization/localize_data_manager.h"
#include "app/localization/sql_data_manager.h"
#include "app/localization/supported_language.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "tests/app/localization/localization_fixture.h"

using engine::LogType;
using namespace localization_test;

namespace {

// The rows cover the lookup cases between them. Thai is stored empty for GREETING while Vietnamese
// is left out, and both must count as missing. The doubled backslash before n in this source is
// one backslash and the letter n in the database, two characters and not a line break.
const std::vector<Row> kRows{
    {{"key", "GREETING"}, {"english", "Hello"}, {"french", "Bonjour"}, {"malay", "Helo"}, {"thai", ""}},
    {{"key", "TWO_LINES"}, {"english", "One\\nTwo"}, {"german", "Eins\\nZwei\\n"}},
    {{"key", "ONLY_FRENCH"}, {"french", "Salut"}},
    {{"key", "BLANK"}},
    {{"key", "SLASHES"}, {"english", "a\\\\nb \\t c\\"}},
    {{"key", "GREETING"}, {"english", "Second row"}},
};

struct LookupCase {
  const char* key;
  const char* language;
  const char* text;
  // The one warning the lookup logs; empty: none.
  const char* warning;
};

class FallBackTest : public LocalizationTest {
 protected:
  // Clearing after Open leaves only what the test itself logs.
  FallBackTest() {
    WritePackage(kRows);
    Open();
    tw.ClearLogs();
  }
};

TEST_F(FallBackTest, LanguageThenEnglishThenKey) {
  const LookupCase cases[] = {
      {"GREETING", "French", "Bonjour", ""},
      {"GREETING", "English", "Hello", ""},
      {"GREETING", "Malay", "Helo", ""},
      // Empty column: English, and a warning without the full stop.
      {"GREETING", "Thai", "Hello", "No LocalizedData entry for [GREETING] in [Thai]"},
      {"GREETING", "Vietnamese", "Hello", "No LocalizedData entry for [GREETING] in [Vietnamese]"},
      // Not one of the game's languages: no column, so English.
      {"GREETING", "Klingon", "Hello", "No LocalizedData entry for [GREETING] in [Klingon]"},
      {"GREETING", "french", "Hello", "No LocalizedData entry for [GREETING] in [french]"},
      // No English either: the key.
      {"ONLY_FRENCH", "Thai", "ONLY_FRENCH", "No LocalizedData entry for [ONLY_FRENCH] in [Thai]"},
      {"ONLY_FRENCH", "French", "Salut", ""},
      {"BLANK", "English", "BLANK", "No LocalizedData entry for [BLANK] in [English]"},
      // Missing row: the key, and a warning with the full stop.
      {"NOT_THERE", "French", "NOT_THERE", "No LocalizedData entry for [NOT_THERE] in [French]."},
      {"", "English", "", "No LocalizedData entry for [] in [English]."},
      // Backslash-n pairs become line breaks, in the fall-back text too.
      {"TWO_LINES", "English", "One\nTwo", ""},
      {"TWO_LINES", "German", "Eins\nZwei\n", ""},
      {"TWO_LINES", "Korean", "One\nTwo", "No LocalizedData entry for [TWO_LINES] in [Korean]"},
      // Only the pair itself changes: a doubled backslash keeps its first half.
      {"SLASHES", "English", "a\\\nb \\t c\\", ""},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " in " + c.language);
    tw.ClearLogs();
    EXPECT_EQ(LocalizationController::GetString(c.key, c.language), c.text);
    // Whole messages are compared, since the full stop is what tells a missing row from an empty
    // column.
    auto warnings = Messages(tw, LogType::Warning);
    if (std::string(c.warning).empty()) {
      // front() is evaluated only when the check fails, that is when a warning exists.
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0], c.warning);
    }
    EXPECT_TRUE(Messages(tw, LogType::Error).empty());
  }
}

TEST_F(FallBackTest, TheFirstRowOfAKeyWins) { EXPECT_EQ(LocalizationController::GetString("GREETING", "English"), "Hello"); }

TEST_F(FallBackTest, LocalizeAndGetStringUseTheCurrentLanguage) {
  // Written straight to the preferences, without SetLanguage, so the lookup itself must read the
  // saved value.
  engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, "French");
  EXPECT_EQ(LocalizationController::Localize("GREETING"), "Bonjour");
  EXPECT_EQ(LocalizationController::GetString("GREETING"), "Bonjour");
  // Read at every lookup: a change applies to the next text.
  engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, "Malay");
  EXPECT_EQ(LocalizationController::Localize("GREETING"), "Helo");
}

TEST_F(FallBackTest, AnAddedRowIsFoundAtOnce) {
  // The miss comes first, so a remembered miss would hide the row added next.
  EXPECT_EQ(LocalizationController::GetString("NEW_KEY", "English"), "NEW_KEY");
  LocalizeData row;
  row.key = "NEW_KEY";
  row.english = "Fresh";
  EXPECT_TRUE(LocalizationController::sqlDataManager()->AddLocalizeData(row));
  EXPECT_EQ(LocalizationController::GetString("NEW_KEY", "English"), "Fresh");
}

struct DeviceCase {
  const char* device;
  const char* language;
};

TEST(DeviceLanguageTest, MapsTheDevicesNamesToTheGames) {
  // Names match exactly, case included: french reads as English. The two Chinese names gain an
  // underscore on the way.
  const DeviceCase cases[] = {
      {"Arabic", "Arabic"},         {"French", "French"},         {"German", "German"},
      {"Hebrew", "Hebrew"},         {"Indonesian", "Indonesian"}, {"Italian", "Italian"},
      {"Japanese", "Japanese"},     {"Korean", "Korean"},         {"Portuguese", "Portuguese"},
      {"Russian", "Russian"},       {"Spanish", "Spanish"},       {"Thai", "Thai"},
      {"Turkish", "Turkish"},       {"Vietnamese", "Vietnamese"}, {"ChineseSimplified", "Chinese_Simplified"},
      {"ChineseTraditional", "Chinese_Traditional"},
      {"English", "English"},
      // Languages the game has no mapping for, Malay among them, read as English.
      {"Malay", "English"},         {"Polish", "English"},        {"Unknown", "English"},
      {"Chinese", "English"},       {"", "English"},              {"french", "English"},
  };
  for (const DeviceCase& c : cases) EXPECT_EQ(LocalizationController::LanguageFromDevice(c.device), c.language) << c.device;
}

TEST(DeviceLanguageTest, EveryMappedNameIsOneOfTheGamesLanguages) {
  // A mapped name outside the supported list would have no column and would be refused by
  // SetLanguage.
  for (const char* device : {"Arabic", "French", "German", "Hebrew", "Indonesian", "Italian", "Japanese", "Korean",
                             "Portuguese", "Russian", "Spanish", "Thai", "Turkish", "Vietnamese", "ChineseSimplified",
                             "ChineseTraditional"})
    EXPECT_TRUE(SupportedLanguage::IsSupported(LocalizationController::LanguageFromDevice(device))) << device;
}

struct CurrentCase {
  const char* saved;  // nullptr: no preference
  const char* device;
  const char* current;
};

TEST_F(FallBackTest, CurrentLanguageIsTheChoiceElseTheDeviceElseEnglish) {
  // An empty preference counts as none. Klingon on a German device gives German; Chinese
  // Simplified, spelt with a space, on a Polish device fails both steps and gives English.
  const CurrentCase cases[] = {
      {nullptr, "French", "French"},
      {"", "French", "French"},
      {"Malay", "French", "Malay"},
      {"Thai", "English", "Thai"},
      {nullptr, "ChineseTraditional", "Chinese_Traditional"},
      {nullptr, "Polish", "English"},
      // A saved value that is no language of the game is passed over.
      {"Klingon", "German", "German"},
      {"Chinese Simplified", "Polish", "English"},
  };
  for (const CurrentCase& c : cases) {
    SCOPED_TRACE(std::string(c.saved ? c.saved : "(none)") + " on " + c.device);
    // Deleting the key makes the nullptr cases truly unset, which is a different state from a
    // saved empty string.
    engine::PlayerPrefs::DeleteKey(LocalizationController::PREF_LANGUAGE);
    if (c.saved) engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, c.saved);
    SetDevice(c.device);
    EXPECT_EQ(LocalizationController::CurrentLanguage(), c.current);
  }
}

TEST_F(FallBackTest, AFrenchDeviceWithoutAChoiceReadsFrench) {
  SetDevice("French");
  EXPECT_EQ(LocalizationController::Localize("GREETING"), "Bonjour");
}

TEST_F(FallBackTest, AnUnknownSavedLanguageWarnsOnce) {
  engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, "Klingon");
  // The language is read at each lookup, so two lookups show that the warning is not repeated.
  LocalizationController::Localize("GREETING");
  LocalizationController::Localize("GREETING");
  EXPECT_EQ(Count(tw, LogType::Warning,
                  "The saved language [Klingon] is not one of the game's; the device's is used"),
            1);
}

TEST_F(FallBackTest, SetLanguageSavesTheChoiceAndTheFontsFollow) {
  LocalizationController::SetLanguage("Thai");
  EXPECT_EQ(engine::PlayerPrefs::GetString("PP_KEY_LANGUAGE"), "Thai");
  EXPECT_EQ(engine::FontLibrary::language(), "Thai");
  // Written to disk at once: a restart still has it.
  tw.Restart();
  // Read before Open, so the value comes from the saved preferences; Open then sets the fonts from
  // it.
  EXPECT_EQ(engine::PlayerPrefs::GetString("PP_KEY_LANGUAGE"), "Thai");
  Open();
  EXPECT_EQ(engine::FontLibrary::language(), "Thai");
}

TEST_F(FallBackTest, SetLanguageRefusesANameThatIsNoLanguageOfTheGame) {
  // A valid choice is saved first, so the refused name can be seen to change neither the
  // preference nor the fonts.
  LocalizationController::SetLanguage("French");
  LocalizationController::SetLanguage("Chinese Simplified");
  EXPECT_EQ(engine::PlayerPrefs::GetString("PP_KEY_LANGUAGE"), "French");
  EXPECT_EQ(engine::FontLibrary::language(), "French");
  EXPECT_TRUE(tw.Logged(LogType::Error, "[Chinese Simplified] is not one of the game's languages"));
}

TEST_F(LocalizationTest, OpeningSetsTheFontsToTheCurrentLanguage) {
  WritePackage(kRows);
  SetDevice("Japanese");
  Open();
  EXPECT_EQ(engine::FontLibrary::language(), "Japanese");
}

TEST_F(LocalizationTest, OneManagerSurvivesSceneLoadsAndASecondCopyGoesAway) {
  WritePackage(kRows);
  tw.world().RegisterScene("Next", [](engine::Scene) { engine::GameObject::Create("Thing"); });
  Open();
  SQLDataManager* first = SQLDataManager::instance();
  ASSERT_NE(first, nullptr);
  engine::GameObject* copy = engine::GameObject::Create("AnotherManager");
  copy->AddComponent<SQLDataManager>();
  // The copy exists before the load, so the load has to carry the first manager over, and the
  // count of one shows that the second is gone. The lookup afterwards shows that its removal did
  // not close the connection.
  tw.world().LoadScene("Next", engine::LoadSceneMode::Single);
  tw.Step(2);
  EXPECT_EQ(SQLDataManager::instance(), first);
  EXPECT_EQ(engine::FindObjectsOfType<SQLDataManager>(true).size(), 1u);
  EXPECT_EQ(LocalizationController::GetString("GREETING", "French"), "Bonjour");
}

TEST_F(LocalizationTest, WithoutRegistrationTheFirstLookupMakesTheManager) {
  WritePackage(kRows);
  // Open is not called, so no manager exists until GetString creates it and answers from the
  // database in the same call.
  EXPECT_EQ(SQLDataManager::instance(), nullptr);
  EXPECT_EQ(LocalizationController::GetString("GREETING", "French"), "Bonjour");
  EXPECT_NE(SQLDataManager::instance(), nullptr);
}

// The data folder holds a folder where the database should be: nothing can be copied or
// opened, so the connection never becomes ready.
TEST_F(LocalizationTest, ALookupBeforeTheDatabaseIsOpenAnswersTheKey) {
  WritePackage(kRows);
  std::filesystem::create_directories(DataDb());
  Open();
  tw.ClearLogs();
  EXPECT_EQ(LocalizationController::GetString("GREETING", "French"), "GREETING");
  // Only the connection error is expected: a missing-entry warning would point at the text when
  // the database is the cause.
  EXPECT_EQ(Count(tw, LogType::Error, "ServiceSQLConnection is not ready yet."), 1);
  EXPECT_TRUE(Messages(tw, LogType::Warning).empty());
}

TEST_F(LocalizationTest, QuittingClosesTheConnection) {
  WritePackage(kRows);
  Open();
  EXPECT_EQ(LocalizationController::GetString("GREETING", "French"), "Bonjour");
  tw.ClearLogs();
  // After quitting, the same lookup answers the key, because a closed connection is treated like
  // one that never opened and is not opened again.
  tw.world().Quit();
  EXPECT_EQ(Count(tw, LogType::Log, "Closing connection"), 1);
  EXPECT_EQ(LocalizationController::GetString("GREETING", "French"), "GREETING");
  EXPECT_TRUE(tw.Logged(LogType::Error, "ServiceSQLConnection is not ready yet."));
}

TEST_F(LocalizationTest, ADatabaseWithoutTheTableAnswersKeysAndSaysSoOnce) {
  WritePackage({}, /*withTable=*/false);
  Open();
  EXPECT_EQ(LocalizationController::GetString("GREETING", "French"), "GREETING");
  // Two different keys are looked up, so one error in total shows that the missing table is
  // reported once, not per lookup.
  EXPECT_EQ(LocalizationController::GetString("OK", "English"), "OK");
  int tableErrors = 0;
  // The message is searched for within each error, so other errors beside it do not change the
  // count.
  for (const auto& message : Messages(tw, LogType::Error))
    if (message.find("has no table LocalizeData") != std::string::npos) ++tableErrors;
  EXPECT_EQ(tableErrors, 1);
  EXPECT_TRUE(Messages(tw, LogType::Warning).empty());
}

}  // namespace
