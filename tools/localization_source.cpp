/*
 * Gathers translation rows from a folder of tab-separated files into one list with unique, sorted
 * keys. For each file the header is first mapped to language indices, and each row is then read
 * through that map, tested against the keys already seen and checked against its English text.
 * Problems in a header or row are logged and cost only that file, row or cell, while an unreadable
 * file ends the whole read. The map of seen keys spans all files, so the order of files decides
 * which duplicate is kept.
 */
#include "tools/localization_source.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "engine/core/debug.h"
#include "tools/tsv_table.h"

namespace baker {
namespace {

constexpr size_t kLanguageCount = kLocalizationLanguages.size();

std::string Where(const std::filesystem::path& file, int line) { return file.string() + ":" + std::to_string(line); }

int LanguageIndex(const std::string& column) {
  for (size_t i = 0; i < kLanguageCount; ++i) {
    if (column == kLocalizationLanguages[i]) return static_cast<int>(i);
  }
  return -1;
}

// Gives "{0} {2}" for the set of 0 and 2, for use in warnings.
std::string Describe(const std::set<int>& placeholders) {
  if (placeholders.empty()) return "none";
  std::string out;
  for (int index : placeholders) out += (out.empty() ? "{" : " {") + std::to_string(index) + "}";
  return out;
}

std::vector<std::filesystem::path> SourceFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // The extension is compared exactly, so on a case-sensitive match ".TSV" is not picked up.
    if (it->is_regular_file() && it->path().extension() == ".tsv") files.push_back(it->path());
  }
  // Directory iteration has no fixed order; sorting makes the choice between duplicate keys the
  // same on every run.
  std::sort(files.begin(), files.end());
  return files;
}

// Where each header column goes: a language index, or -1 for a column that is ignored.
struct Columns {
  std::vector<int> language;
  // Tells a language the file has no column for from one whose cell is empty, so CheckTexts does
  // not warn again on every row.
  std::array<bool, kLanguageCount> present{};
};

// Builds `language` parallel to the header: "key", "english", "notes", "french" gives -1, 0, -1,
// 5. Returns nullopt only when the first column is not "key".
std::optional<Columns> ReadHeader(const TsvTable& table) {
  const std::string where = Where(table.file, table.headerLine);
  if (table.header.empty() || table.header[0] != "key") {
    engine::Debug::LogWarning(where + ": the first column must be \"key\"; the file is skipped");
    return std::nullopt;
  }
  Columns columns;
  // The key column gets an entry too, so header position i and language[i] stay in step.
  columns.language.push_back(-1);
  for (size_t i = 1; i < table.header.size(); ++i) {
    const std::string& name = table.header[i];
    int index = LanguageIndex(name);
    if (index < 0) {
      engine::Debug::LogWarning(where + ": unknown column \"" + name + "\" is ignored");
    } else if (columns.present[index]) {
      engine::Debug::LogWarning(where + ": column \"" + name + "\" appears twice; the first is used");
      // Marks the repeated column as ignored, so its cells cannot overwrite those of the first.
      index = -1;
    } else {
      columns.present[index] = true;
    }
    columns.language.push_back(index);
  }
  for (size_t i = 0; i < kLanguageCount; ++i) {
    if (!columns.present[i]) {
      engine::Debug::LogWarning(where + ": no column \"" + kLocalizationLanguages[i] +
                                "\"; every text of the file is missing in that language");
    }
  }
  return columns;
}

// A row's texts; nullopt for a row that is left out.
std::optional<LocalizedText> ReadRow(const TsvTable& table, const TsvRow& row, const Columns& columns) {
  const std::string where = Where(table.file, row.line);
  // Checked before any cell is read: equal counts guarantee that fields[0] exists and that each
  // cell has an entry in columns.language.
  if (row.fields.size() != table.header.size()) {
    engine::Debug::LogWarning(where + ": " + std::to_string(row.fields.size()) + " cells where the header has " +
                              std::to_string(table.header.size()) + "; the row is skipped");
    return std::nullopt;
  }
  LocalizedText text;
  text.key = row.fields[0];
  text.file = table.file;
  text.line = row.line;
  if (text.key.empty()) {
    engine::Debug::LogWarning(where + ": empty key; the row is skipped");
    return std::nullopt;
  }
  for (size_t i = 1; i < row.fields.size(); ++i) {
    if (columns.language[i] >= 0) text.texts[columns.language[i]] = row.fields[i];
  }
  return text;
}

// Compares each translation with the English text of the same row and may empty it, which is why
// the text is passed by mutable reference.
void CheckTexts(LocalizedText& text, const Columns& columns) {
  const std::string where = Where(text.file, text.line);
  const std::string& english = text.texts[0];
  if (english.empty()) {
    engine::Debug::LogWarning(where + ": " + text.key + " has no English text; the game shows the key where a " +
                              "translation is missing");
    // Without English there is nothing to compare with, so the translations are kept unchecked.
    return;
  }
  // Sets ignore order and repetition, so a translation may move a placeholder or use it twice.
  const std::set<int> expected = PlaceholdersOf(english);
  // Starts after English, so the reference `english` is never cleared by the loop.
  for (size_t i = 1; i < kLanguageCount; ++i) {
    if (!columns.present[i]) continue;
    std::string& translation = text.texts[i];
    if (translation.empty()) {
      engine::Debug::LogWarning(where + ": " + text.key + " has no " + kLocalizationLanguages[i] +
                                " text; the game shows English");
      continue;
    }
    std::set<int> found = PlaceholdersOf(translation);
    if (found != expected) {
      engine::Debug::LogWarning(where + ": " + text.key + " in " + kLocalizationLanguages[i] + " has placeholders " +
                                Describe(found) + " where English has " + Describe(expected) +
                                "; the translation is left out and the game shows English");
      translation.clear();
    }
  }
}

}  // namespace

std::set<int> PlaceholdersOf(std::string_view text) {
  std::set<int> placeholders;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      // Steps over the second brace as well, so "{{0}}" yields nothing while "{{{0}" still yields
      // 0.
      ++i;
      continue;
    }
    size_t end = i + 1;
    int index = 0;
    // The limit stops the number at six digits, well before int overflows. A seventh digit is left
    // unread, and the test below then rejects the placeholder.
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && index < 100000) {
      index = index * 10 + (text[end] - '0');
      ++end;
    }
    // Skips a brace with no digits after it, such as "{name}", and a text that ends before the
    // placeholder does.
    if (end == i + 1 || end >= text.size()) continue;
    // A colon starts a format and a comma a width, so "{1:N0}" counts as 1 and "{0,5}" as 0.
    if (text[end] == '}' || text[end] == ':' || text[end] == ',') placeholders.insert(index);
  }
  return placeholders;
}

std::optional<std::vector<LocalizedText>> ReadLocalizationSources(const std::filesystem::path& folder) {
  std::vector<LocalizedText> texts;
  std::map<std::string, std::string> firstSeen;  // key -> where its kept row is
  for (const std::filesystem::path& file : SourceFiles(folder)) {
    auto table = ReadTsvFile(file);
    if (!table) {
      engine::Debug::LogError(file.string() + ": cannot be read");
      return std::nullopt;
    }
    if (table->headerLine == 0) continue;
    auto columns = ReadHeader(*table);
    if (!columns) continue;
    for (const TsvRow& row : table->rows) {
      auto text = ReadRow(*table, row, *columns);
      if (!text) continue;
      // emplace leaves an existing entry alone, so `seen` still points to the first row. Only rows
      // accepted by ReadRow get here, so a malformed row does not claim its key.
      auto [seen, added] = firstSeen.emplace(text->key, Where(file, row.line));
      if (!added) {
        engine::Debug::LogWarning(Where(file, row.line) + ": key " + text->key + " is already defined at " +
                                  seen->second + "; this row is skipped");
        continue;
      }
      // Runs after the duplicate test, so a dropped row produces no warnings about its
      // translations.
      CheckTexts(*text, *columns);
      texts.push_back(std::move(*text));
    }
  }
  // Keys are unique by now, so the unstable sort still gives one definite order, by byte value.
  std::sort(texts.begin(), texts.end(), [](const LocalizedText& a, const LocalizedText& b) { return a.key < b.key; });
  return texts;
}

}  // namespace baker
