#include "data/packaged_database.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/player_prefs.h"

namespace {

constexpr char kSqliteHeader[] = "SQLite format 3";  // followed by a NUL in the file
constexpr size_t kHeaderSize = 100;

uint32_t BigEndian(const uint8_t* bytes, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

uintmax_t FileSize(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return 0;
  uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// What is wrong with a file of `size` bytes that starts with `header` (its first 100 bytes),
// judged from the header alone; empty when nothing is.
std::string HeaderProblem(const uint8_t* header, size_t available, uintmax_t size) {
  if (available < kHeaderSize || std::memcmp(header, kSqliteHeader, sizeof(kSqliteHeader)) != 0)
    return "it is not an SQLite database";
  uint32_t pageSize = BigEndian(header + 16, 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0)
    return "it is not a whole SQLite database";
  // The page count in the header is to be trusted only when the file was last written by a
  // library that keeps it (the "valid for" counter matches the change counter).
  const uint32_t changeCounter = BigEndian(header + 24, 4);
  const uint32_t pageCount = BigEndian(header + 28, 4);
  const uint32_t validFor = BigEndian(header + 92, 4);
  if (pageCount != 0 && validFor == changeCounter && static_cast<uintmax_t>(pageCount) * pageSize != size)
    return "it is not a whole SQLite database";
  return {};
}

// Writes the bytes beside the target, checks the whole new file, and only then renames it
// over the target, so the target is always the old copy or a sound new one.
bool ReplaceChecked(const std::filesystem::path& target, const std::vector<uint8_t>& bytes, std::string& problem) {
  std::filesystem::path temporary = target;
  temporary += ".tmp";
  std::error_code error;
  std::filesystem::remove(temporary, error);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      problem = "the temporary file " + temporary.string() + " cannot be made";
      return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) problem = "writing " + temporary.string() + " failed";
  }
  std::string damage;
  if (problem.empty() && FileSize(temporary) != bytes.size()) problem = "the temporary file " + temporary.string() + " came out short";
  if (problem.empty() && !PackagedDatabase::IsSound(temporary, &damage)) problem = "the copy does not pass the check: " + damage;
  if (problem.empty()) {
    std::filesystem::rename(temporary, target, error);
    if (error) problem = "it cannot replace " + target.string() + ": " + error.message();
  }
  if (problem.empty()) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace

bool PackagedDatabase::LooksWhole(const std::vector<uint8_t>& bytes) {
  return HeaderProblem(bytes.data(), bytes.size(), bytes.size()).empty();
}

bool PackagedDatabase::IsSound(const std::filesystem::path& file, std::string* problem) {
  auto fail = [problem](std::string why) {
    if (problem != nullptr) *problem = std::move(why);
    return false;
  };
  const uintmax_t size = FileSize(file);
  if (size == 0) return fail("there is no file, or it is empty");
  uint8_t header[kHeaderSize] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (std::string why = HeaderProblem(header, static_cast<size_t>(in.gcount()), size); !why.empty()) return fail(why);

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(check, 0);
      verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
  }
  std::string error = rc == SQLITE_OK ? std::string() : db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close(db);
  if (!error.empty()) return fail(error);
  if (verdict != "ok") return fail(verdict.empty() ? "the check gave no answer" : verdict);
  return true;
}

bool PackagedDatabase::EnsureCopy() const {
  const std::string stored = engine::PlayerPrefs::GetString(versionKey, "");
  const std::string app = engine::Application::version();
  const bool update = stored != app;
  engine::Debug::Log(versionLogPrefix + stored + " app:" + app + " update:" + (update ? "True" : "False"));
  const bool present = FileSize(target) > 0;
  std::string damage;
  const bool sound = present && IsSound(target, &damage);
  if (!update && sound) return true;
  if (present && !sound)
    engine::Debug::LogWarning("The " + what + " " + target.string() + " is damaged (" + damage +
                              "); it is copied again from the package");

  engine::Debug::Log("Database not in Persistent path");
  const std::filesystem::path source = engine::Application::packagePath() / name;
  const uintmax_t expected = FileSize(source);
  std::string problem;
  std::optional<std::vector<uint8_t>> bytes;
  std::error_code error;
  if (!std::filesystem::is_regular_file(source, error)) {
    problem = "it is missing";
  } else if (expected == 0) {
    problem = "it is empty";
  } else {
    bytes = reader ? reader(source) : engine::File::ReadAllBytes(source);
    if (!bytes)
      problem = "it cannot be read";
    else if (bytes->size() != expected)
      problem = "the read was cut short (" + std::to_string(bytes->size()) + " of " + std::to_string(expected) + " bytes)";
    else
      problem = HeaderProblem(bytes->data(), bytes->size(), bytes->size());
  }
  if (problem.empty()) ReplaceChecked(target, *bytes, problem);
  if (!problem.empty()) {
    engine::Debug::LogError("Cannot copy the " + what + " from the package: " + source.string() + ": " + problem +
                            (sound ? "; the earlier copy stays in use" : ""));
    return sound;
  }
  engine::PlayerPrefs::SetString(versionKey, app);
  engine::PlayerPrefs::Save();
  engine::Debug::Log("Database written");
  return true;
}
