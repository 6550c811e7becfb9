#pragma once

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/debug.h"
#include "tests/support/test_world.h"
#include "tools/package_baker.h"

namespace baker_test {

namespace fs = std::filesystem;

inline fs::path RealContent() { return TestWorld::SourceFolder() / "content"; }

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for several folders within one process.
    static std::atomic<int> counter{0};
    m_path = fs::temp_directory_path() /
             ("pellimore_baker_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // An earlier process with the same id may have died and left its folder behind.
    fs::remove_all(m_path);
    fs::create_directories(m_path);
  }
  ~TempFolder() {
    // With an error_code, a failed removal is reported there and not thrown; an exception leaving
    // a destructor would end the process.
    std::error_code error;
    fs::remove_all(m_path, error);
  }
  // A copy would delete the folder while the other object still used it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

inline void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // Binary mode keeps line endings exactly as the test wrote them. The temporary stream closes at
  // the end of this statement, so the file is complete on return.
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every message logged while it lives; the console stays quiet.
class LogCapture {
 public:
  LogCapture() {
    engine::Debug::SetConsoleEnabled(false);
    // The handler captures this, so the object must stay in place while it is subscribed.
    m_subscription = engine::Debug::Subscribe([this](const std::string& message, const std::string&, engine::LogType type) {
      m_messages.emplace_back(type, message);
    });
  }
  ~LogCapture() { engine::Debug::SetConsoleEnabled(true); }

  std::vector<std::string> Of(engine::LogType type) const {
    std::vector<std::string> out;
    for (const auto& [t, message] : m_messages) {
      if (t == type) out.push_back(message);
    }
    return out;
  }
  void Clear() { m_messages.clear(); }
  bool Has(engine::LogType type, const std::string& fragment) const {
    for (const auto& message : Of(type)) {
      if (message.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::vector<std::pair<engine::LogType, std::string>> m_messages;
  // Declared after the messages, so it is destroyed before the list its handler writes to.
  engine::LogSubscription m_subscription;
};

// A read-only look into a baked database; every cell as text (NULL as "NULL").
class Database {
 public:
  explicit Database(const fs::path& file) {
    // Without the create flag a missing file is an error here and not a new, empty database.
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << file;
    }
  }
  ~Database() { sqlite3_close(m_db); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  std::vector<std::vector<std::string>> Query(const std::string& sql) const {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
      return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        // SQLite owns this text and may release it at the next step, so it is copied into the row
        // at once. A null pointer stands for a NULL cell.
        const unsigned char* text = sqlite3_column_text(statement, i);
        row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
  }
  // The first column of every row.
  std::vector<std::string> Column(const std::string& sql) const {
    std::vector<std::string> out;
    for (auto& row : Query(sql)) out.push_back(row.empty() ? "" : row[0]);
    return out;
  }
  // Gives an empty string when there is no row, the same as for an empty cell; a NULL cell gives
  // "NULL".
  std::string Scalar(const std::string& sql) const {
    auto rows = Query(sql);
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
  }

 private:
  sqlite3* m_db = nullptr;
};

// A small catalogue in a temporary content folder; each table's source starts with a header
// and a few good rows, and a test appends what it needs. Art comes from the real content.
class FixtureContent {
 public:
  FixtureContent() {
    // The tables refer to each other: collection 3 names items 380 and 450, and the gacha rows
    // name 381 and 101. Replacing one table can therefore make rows in another invalid.
    m_sources["CosmeticCategoryData"] =
        "# fixture\n"
        "id\tdisplay_name\tpath\tshow_priority\n"
        "hat\tHats\thats\t1\n"
        "face_deco\tFace\tface\t2\n"
        "eyesDeco\tEye Deco\teye_deco\t3\n"
        "currency\tCurrency\tcurrency\t4\n";
    // Item 381 gives its category as a number and the others give theirs by name, so both
    // spellings are covered.
    m_sources["CosmeticItemData"] =
        "id\tcategory_id\tfilename\tdisplay_name\tacquire_method\tcollection_id\tprice\tshow_priority\n"
        "7\that\t0_hats\tNone\tFree\t0\t0\t0\n"
        "101\tcurrency\tcoin\tCoins\tNone\t0\t0\t-1\n"
        "380\that\that_380\tBeret\tFree\t0\t0\t1\n"
        "381\t7\that_381\tSun Hat\tBuyWithIngameMoney\t0\t250\t2\n"
        "430\tface_deco\tface_430\tFreckles\tAdReward\t2\t0\t1\n"
        "450\teyesDeco\teye_deco_450\tLashes\tCollectionShop\t3\t0\t1\n";
    m_sources["CollectionData"] =
        "id\tdisplay_name\tincluded_items\treward_ad_require\tpurchase_type\tshow_priority\n"
        "3\tSet\t380, 450\t2\tRewardAd\t1\n";
    m_sources["GachaItemData"] =
        "id\titem_id\tprobability_weight\trarity\tshow_priority\n"
        "1\t381\t3\tRare\t1\n"
        "2\t101\t20\tCommon\t2\n";
    m_sources["GiftRewardItemData"] =
        "id\tincluded_items\treward_ad_require\tprobability_weight\n"
        "1\t380,101\t1\t50\n";
  }

  // Appends a line to a table's source; answers its line number.
  int Append(const std::string& table, const std::string& line) {
    // at() throws for an unknown table name, so a misspelt one fails the test and does not add a
    // stray source.
    std::string& text = m_sources.at(table);
    text += line + "\n";
    // Since the text now ends with the new line's own newline, the number of newlines is that
    // line's number. Comment and header lines count too. A replaced source must also end in a
    // newline, or the appended line would join its last row.
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
  }
  void Replace(const std::string& table, std::string text) { m_sources.at(table) = std::move(text); }
  void Remove(const std::string& table) { m_sources.erase(table); }

  // Writes the sources (and, with pictures, a copy of the real art) into `folder`.
  fs::path Write(const fs::path& folder, bool withArt) const {
    // A table taken out with Remove gets no file here.
    for (const auto& [table, text] : m_sources) WriteText(folder / "catalogue" / (table + ".tsv"), text);
    if (withArt) fs::copy(RealContent() / "art", folder / "art", fs::copy_options::recursive);
    return folder;
  }

 private:
  std::map<std::string, std::string> m_sources;
};

// `drafts` lets items without art bake as placeholder cards (the fixture's items have none).
inline baker::BakeResult Bake(const fs::path& content, const fs::path& package, bool pictures, bool drafts = false) {
  baker::BakeOptions options;
  options.contentFolder = content;
  options.packageFolder = package;
  options.pictures = pictures;
  options.drafts = drafts;
  return baker::BakePackage(options);
}

}  // namespace baker_test
