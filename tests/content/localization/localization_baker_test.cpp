#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/baker_fixture.h"
#include "tools/localization_baker.h"
#include "tools/localization_source.h"

namespace baker_test {
namespace {

using engine::LogType;

const std::vector<std::string>& Languages() {
  static const std::vector<std::string> languages(baker::kLocalizationLanguages.begin(),
                                                  baker::kLocalizationLanguages.end());
  return languages;
}

std::string Join(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
  return line;
}

std::string Header() {
  std::vector<std::string> cells{"key"};
  cells.insert(cells.end(), Languages().begin(), Languages().end());
  return Join(cells);
}

// A key with an English text and a marked copy of it in every other language.
std::vector<std::string> Row(const std::string& key, const std::string& english) {
  std::vector<std::string> cells{key, english};
  for (size_t i = 1; i < Languages().size(); ++i) cells.push_back(Languages()[i] + ": " + english);
  return cells;
}

std::vector<std::string> With(std::vector<std::string> cells, const std::string& language, const std::string& text) {
  auto at = std::find(Languages().begin(), Languages().end(), language);
  cells.at(static_cast<size_t>(at - Languages().begin()) + 1) = text;
  return cells;
}

struct Baked {
  bool ok = false;
  std::vector<std::string> files;
  fs::path database;
};

Baked BakeTexts(const fs::path& content, const fs::path& package) {
  Baked baked;
  baked.ok = baker::BakeLocalization(content, package, baked.files);
  baked.database = package / "localize.db";
  return baked;
}

// key -> the 18 texts, from a baked database.
std::map<std::string, std::vector<std::string>> ReadBack(const fs::path& file) {
  Database db(file);
  std::map<std::string, std::vector<std::string>> rows;
  for (auto& row : db.Query("SELECT * FROM LocalizeData")) {
    std::string key = row.front();
    rows[key] = std::vector<std::string>(row.begin() + 1, row.end());
  }
  return rows;
}

std::string TextOf(const std::map<std::string, std::vector<std::string>>& rows, const std::string& key,
                   const std::string& language) {
  auto row = rows.find(key);
  if (row == rows.end()) return "<no row>";
  auto at = std::find(Languages().begin(), Languages().end(), language);
  return row->second.at(static_cast<size_t>(at - Languages().begin()));
}

TEST(LocalizationBaker, BakesOneRowPerKeyInTableColumnsSortedByKey) {
  LogCapture log;
  TempFolder folder;
  fs::path content = folder.path() / "content";
  WriteText(content / "localization" / "settings.tsv",
            "# the settings screen\n" + Header() + "\n" + Join(Row("SETTING_TITLE", "Settings")) + "\n\n" +
                Join(With(Row("SETTING_HINT", "Turn it up!\\nOr down."), "thai", "เปิดเสียง\\nหรือปิด")) + "\n");
  // Columns may come in any order; a translator's sheet of a few languages goes in a
  // sub-folder of its own.
  std::vector<std::string> reversed{"key"};
  reversed.insert(reversed.end(), Languages().rbegin(), Languages().rend());
  std::vector<std::string> cells{"AA_FIRST"};
  for (auto it = Languages().rbegin(); it != Languages().rend(); ++it) cells.push_back("text of " + *it);
  WriteText(content / "localization" / "shop" / "shop.tsv", Join(reversed) + "\n" + Join(cells) + "\n");
  WriteText(content / "localization" / "NOTES.md", "not a source\tat all\n");

  Baked baked = BakeTexts(content, folder.path() / "package");
  ASSERT_TRUE(baked.ok);
  EXPECT_EQ(baked.files, std::vector<std::string>{"localize.db"});
  EXPECT_TRUE(log.Of(LogType::Warning).empty()) << log.Of(LogType::Warning).front();

  Database db(baked.database);
  std::vector<std::string> columns{"key"};
  columns.insert(columns.end(), Languages().begin(), Languages().end());
  EXPECT_EQ(db.Column("SELECT name FROM pragma_table_info('LocalizeData') ORDER BY cid"), columns);
  EXPECT_EQ(db.Column("SELECT DISTINCT type FROM pragma_table_info('LocalizeData')"), std::vector<std::string>{"TEXT"});
  EXPECT_EQ(db.Column("SELECT key FROM LocalizeData"),
            (std::vector<std::string>{"AA_FIRST", "SETTING_HINT", "SETTING_TITLE"}));

  auto rows = ReadBack(baked.database);
  for (const std::string& language : Languages()) {
    EXPECT_EQ(TextOf(rows, "AA_FIRST", language), "text of " + language) << "columns are matched by name";
  }
  EXPECT_EQ(TextOf(rows, "SETTING_TITLE", "english"), "Settings");
  EXPECT_EQ(TextOf(rows, "SETTING_TITLE", "turkish"), "turkish: Settings");
  EXPECT_EQ(TextOf(rows, "SETTING_HINT", "english"), "Turn it up!\\nOr down.") << "a line break stays backslash-n";
  EXPECT_EQ(TextOf(rows, "SETTING_HINT", "thai"), "เปิดเสียง\\nหรือปิด");
  EXPECT_FALSE(fs::exists(folder.path() / "package" / "localize.db.baking"));
}

// One bad thing in an otherwise good file: one warning naming the file and the line, and the
// row kept or left out as a translator would want.
TEST(LocalizationBaker, BadRowsAreReportedWithTheirFileAndLine) {
  struct Case {
    const char* name;
    std::vector<std::string> cells;  // the row on line 3, after the header and one good row (spanish is cell 16)
    const char* warning;             // empty: no warning
    const char* key;                 // the key to look at afterwards
    const char* language;
    const char* stored;              // "<no row>" when the row is left out
  };
  const Case cases[] = {
      {"a row short of a cell", [] { auto c = Row("SHORT", "Short"); c.pop_back(); return c; }(),
       "18 cells where the header has 19", "SHORT", "english", "<no row>"},
      {"a row with a cell too many", [] { auto c = Row("LONG", "Long"); c.push_back("extra"); return c; }(),
       "20 cells where the header has 19", "LONG", "english", "<no row>"},
      {"a key defined twice keeps its first row", Row("GOOD", "Second"), "key GOOD is already defined at", "GOOD",
       "english", "Good"},
      {"an empty key", Row("", "Nameless"), "empty key", "", "english", "<no row>"},
      {"an empty English text", With(Row("NO_ENGLISH", "x"), "english", ""), "NO_ENGLISH has no English text",
       "NO_ENGLISH", "french", "french: x"},
      {"a translation left empty", With(Row("NO_THAI", "Coins"), "thai", ""), "NO_THAI has no thai text", "NO_THAI",
       "thai", ""},
      {"a translation that lost its placeholder", With(Row("WIN", "You won {0} coins"), "german", "Du hast gewonnen"),
       "WIN in german has placeholders none where English has {0}", "WIN", "german", ""},
      {"a translation with a placeholder English lacks",
       With(Row("WIN2", "You won {0} coins"), "russian", "Вы выиграли {0} монет за {1}"),
       "WIN2 in russian has placeholders {0} {1} where English has {0}", "WIN2", "russian", ""},
      {"a translation with the wrong placeholder", With(Row("WIN3", "{0} coins"), "korean", "{1} 코인"),
       "WIN3 in korean has placeholders {1} where English has {0}", "WIN3", "korean", ""},
      {"a translation that reorders its placeholders", With(Row("ORDER", "{0} of {1}"), "japanese", "{1}中{0}"), "",
       "ORDER", "japanese", "{1}中{0}"},
      {"a placeholder with a format matches the plain one", With(Row("FORMAT", "{0:N0} coins"), "french", "{0} pièces"),
       "", "FORMAT", "french", "{0} pièces"},
      {"doubled braces are no placeholder", With(Row("BRACES", "Type {{0}}"), "italian", "Scrivi {0}"),
       "BRACES in italian has placeholders {0} where English has none", "BRACES", "italian", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    TempFolder folder;
    fs::path source = folder.path() / "localization" / "screen.tsv";
    WriteText(source, Header() + "\n" + Join(Row("GOOD", "Good")) + "\n" + Join(c.cells) + "\n");
    Baked baked = BakeTexts(folder.path(), folder.path() / "package");
    ASSERT_TRUE(baked.ok);
    auto warnings = log.Of(LogType::Warning);
    if (*c.warning == '\0') {
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
      ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings.front());
      EXPECT_NE(warnings[0].find(source.string() + ":3: "), std::string::npos) << warnings[0];
      EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    }
    auto rows = ReadBack(baked.database);
    EXPECT_EQ(TextOf(rows, c.key, c.language), c.stored);
    EXPECT_EQ(TextOf(rows, "GOOD", "english"), "Good") << "the good row is untouched";
    if (std::string(c.stored) != "<no row>" && std::string(c.key) != "GOOD") {
      EXPECT_EQ(TextOf(rows, c.key, "spanish"), c.cells.at(16))
          << "a bad translation takes nothing else of its row with it";
    }
  }
}

TEST(LocalizationBaker, HeaderProblemsAreReportedAndTheGoodColumnsStillBake) {
  LogCapture log;
  TempFolder folder;
  fs::path dir = folder.path() / "localization";
  // An unknown column (a misspelt language) is ignored; its cells do not shift the others.
  std::string header = Header();
  header.replace(header.find("\tmalay"), 6, "\tmalay\tklingon");
  auto cells = Row("HELLO", "Hello");
  cells.insert(cells.begin() + 14, "nuqneH");
  WriteText(dir / "a.tsv", header + "\n" + Join(cells) + "\n");
  // A file without a column names the language it misses; the texts it has still bake.
  std::vector<std::string> partial{"key", "english", "french"};
  WriteText(dir / "b.tsv", Join(partial) + "\nBYE\tBye\tAu revoir\n");
  // A file whose first column is not the key is skipped whole.
  WriteText(dir / "c.tsv", "english\tkey\nHi\tHI\n");
  // A key already baked from an earlier file (files go in path order).
  WriteText(dir / "d.tsv", Header() + "\n" + Join(Row("HELLO", "Hello again")) + "\n");

  Baked baked = BakeTexts(folder.path(), folder.path() / "package");
  ASSERT_TRUE(baked.ok);
  EXPECT_TRUE(log.Has(LogType::Warning, (dir / "a.tsv").string() + ":1: unknown column \"klingon\" is ignored"));
  EXPECT_TRUE(log.Has(LogType::Warning, (dir / "b.tsv").string() + ":1: no column \"thai\""));
  EXPECT_FALSE(log.Has(LogType::Warning, "no column \"french\""));
  EXPECT_TRUE(log.Has(LogType::Warning, (dir / "c.tsv").string() + ":1: the first column must be \"key\""));
  EXPECT_TRUE(log.Has(LogType::Warning, (dir / "d.tsv").string() + ":2: key HELLO is already defined at " +
                                            (dir / "a.tsv").string() + ":2"));
  EXPECT_FALSE(log.Has(LogType::Warning, "BYE has no")) << "a missing column is reported once, not per row";

  auto rows = ReadBack(baked.database);
  EXPECT_EQ(TextOf(rows, "HELLO", "malay"), "malay: Hello");
  EXPECT_EQ(TextOf(rows, "HELLO", "portuguese"), "portuguese: Hello");
  EXPECT_EQ(TextOf(rows, "HELLO", "english"), "Hello");
  EXPECT_EQ(TextOf(rows, "BYE", "french"), "Au revoir");
  EXPECT_EQ(TextOf(rows, "BYE", "thai"), "");
  EXPECT_EQ(TextOf(rows, "HI", "english"), "<no row>");
}

TEST(LocalizationBaker, SameSourcesGiveAByteIdenticalDatabaseAndARebakeReplacesTheOldOne) {
  LogCapture log;
  TempFolder folder;
  fs::path source = folder.path() / "localization" / "common.tsv";
  WriteText(source, Header() + "\n" + Join(Row("YES", "Yes")) + "\n" + Join(Row("NO", "No")) + "\n");
  ASSERT_TRUE(BakeTexts(folder.path(), folder.path() / "one").ok);
  ASSERT_TRUE(BakeTexts(folder.path(), folder.path() / "two").ok);
  std::string first = ReadBytes(folder.path() / "one" / "localize.db");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == ReadBytes(folder.path() / "two" / "localize.db"));

  // The rows' order is the keys', not the files': moving a key to another file changes nothing.
  WriteText(source, Header() + "\n" + Join(Row("NO", "No")) + "\n");
  WriteText(folder.path() / "localization" / "answers.tsv", Header() + "\n" + Join(Row("YES", "Yes")) + "\n");
  ASSERT_TRUE(BakeTexts(folder.path(), folder.path() / "three").ok);
  EXPECT_TRUE(first == ReadBytes(folder.path() / "three" / "localize.db"));

  // A leftover of a broken bake and the old database give way to the new one.
  fs::remove(folder.path() / "localization" / "answers.tsv");
  WriteText(folder.path() / "one" / "localize.db.baking", "half a database");
  ASSERT_TRUE(BakeTexts(folder.path(), folder.path() / "one").ok);
  auto rows = ReadBack(folder.path() / "one" / "localize.db");
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows.count("NO"));
  EXPECT_FALSE(fs::exists(folder.path() / "one" / "localize.db.baking"));
}

TEST(LocalizationBaker, ContentWithoutTextsLeavesThePackageAlone) {
  LogCapture log;
  TempFolder folder;
  WriteText(folder.path() / "package" / "localize.db", "an earlier bake's");
  Baked baked = BakeTexts(folder.path() / "content", folder.path() / "package");
  EXPECT_TRUE(baked.ok);
  EXPECT_TRUE(baked.files.empty());
  EXPECT_EQ(ReadBytes(baked.database), "an earlier bake's");
  EXPECT_TRUE(log.Of(LogType::Warning).empty());
  EXPECT_TRUE(log.Of(LogType::Error).empty());
}

TEST(LocalizationBaker, APackageThatCannotBeWrittenFailsTheBake) {
  LogCapture log;
  TempFolder folder;
  WriteText(folder.path() / "localization" / "common.tsv", Header() + "\n" + Join(Row("OK", "OK")) + "\n");
  WriteText(folder.path() / "package", "a file where the folder should be");
  Baked baked = BakeTexts(folder.path(), folder.path() / "package");
  EXPECT_FALSE(baked.ok);
  EXPECT_TRUE(baked.files.empty());
  EXPECT_TRUE(log.Has(LogType::Error, "Localization database"));
}

TEST(LocalizationBaker, PlaceholdersAreReadAsAFormatterReadsThem) {
  struct Case {
    const char* text;
    std::set<int> expected;
  };
  const Case cases[] = {
      {"no placeholder", {}},
      {"{0}", {0}},
      {"{1} and {0} and {1}", {0, 1}},
      {"{12} items", {12}},
      {"{0:N0} coins, {1,5} left", {0, 1}},
      {"{{0}} is literal", {}},
      {"{{{0}}}", {0}},
      {"{name} and {} and { 0} and {0", {}},
      {"ends with {", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(baker::PlaceholdersOf(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace baker_test
