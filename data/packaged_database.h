#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A read-only SQLite database that the package ships and the game uses from a copy in the
// data folder (the catalogue, the table of texts). The copy is made once per application
// version and whenever the one there is missing or fails SQLite's own check; a new copy is
// checked whole before it replaces the old one, and only then is its version recorded.
// Main thread only.
struct PackagedDatabase {
  using Reader = std::function<std::optional<std::vector<uint8_t>>(const std::filesystem::path& file)>;

  std::string name;                  // file name in the package, "database.db"
  std::filesystem::path target;      // the copy in the data folder
  std::string versionKey;            // preference: the application version the copy was made for
  std::string what;                  // for messages: "catalogue database"
  std::string versionLogPrefix;      // the log line's first word: "database:"
  Reader reader;                     // how the package file is read; empty: whole, at once

  // Copies when needed (see above). True when a sound copy is at the target afterwards: the
  // new one, or the earlier one when the package could not be copied.
  bool EnsureCopy() const;

  // SQLite's check of the whole file. False, with the reason, for anything that is not a
  // sound database: a file cut short, a damaged page, text, an empty file.
  static bool IsSound(const std::filesystem::path& file, std::string* problem = nullptr);
  // The bytes look like a whole SQLite database: its header, and as many pages as the
  // header counts.
  static bool LooksWhole(const std::vector<uint8_t>& bytes);
};
