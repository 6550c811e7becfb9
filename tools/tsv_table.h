#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace baker {

// A tab-separated source table: a header row naming the columns, then one record a line.
// Lines whose first non-blank character is '#' are comments; blank lines are ignored.
// Fields are trimmed of surrounding spaces, so columns may be padded for alignment.
struct TsvRow {
  int line = 0;  // 1-based line in the file
  std::vector<std::string> fields;
};

struct TsvTable {
  std::filesystem::path file;
  int headerLine = 0;
  std::vector<std::string> header;
  std::vector<TsvRow> rows;

  // Index of a header column, or -1.
  int ColumnIndex(const std::string& name) const;
};

TsvTable ParseTsv(const std::string& text, std::filesystem::path file = {});
// Nullopt (with an error naming the file) when the file cannot be read.
std::optional<TsvTable> ReadTsvFile(const std::filesystem::path& file);

}  // namespace baker
