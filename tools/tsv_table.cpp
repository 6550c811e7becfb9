/*
 * Turns tab-separated text into a header and numbered rows. ReadTsvFile loads the text and passes
 * it to ParseTsv, which cuts it into lines, skips blank and comment lines and splits the rest into
 * fields. Row widths are not compared with the header, so callers must check a row's size before
 * indexing it by column.
 */
#include "tools/tsv_table.h"

#include "engine/core/debug.h"
#include "engine/core/file.h"

namespace baker {
namespace {

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\r')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\r')) --end;
  return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    // Empty fields are kept to hold column positions: "a\t\tb" gives three fields, and a trailing
    // tab adds an empty last one.
    fields.push_back(Trim(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

bool IsBlankOrComment(std::string_view line) {
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\r') continue;
    return c == '#';
  }
  return true;
}

}  // namespace

int TsvTable::ColumnIndex(const std::string& name) const {
  for (size_t i = 0; i < header.size(); ++i) {
    if (header[i] == name) return static_cast<int>(i);
  }
  return -1;
}

TsvTable ParseTsv(const std::string& text, std::filesystem::path file) {
  TsvTable table;
  table.file = std::move(file);
  std::string_view rest(text);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  int lineNumber = 0;
  while (!rest.empty()) {
    size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    // Counted before the skip below, so stored numbers match the file.
    ++lineNumber;
    if (IsBlankOrComment(line)) continue;
    // Line numbers start at 1, so 0 means no header yet.
    if (table.headerLine == 0) {
      table.headerLine = lineNumber;
      table.header = SplitFields(line);
    } else {
      table.rows.push_back({lineNumber, SplitFields(line)});
    }
  }
  return table;
}

std::optional<TsvTable> ReadTsvFile(const std::filesystem::path& file) {
  auto text = engine::File::ReadAllText(file);
  if (!text) return std::nullopt;
  return ParseTsv(*text, file);
}

}  // namespace baker
