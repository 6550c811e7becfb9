#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/catalogue_enums.h"
#include "tests/support/test_world.h"

namespace datatest {

// One row of the fixture's CosmeticItemData table.
struct ItemRow {
  int id = 0;
  std::string filename = "";
  CosmeticCategories category = CosmeticCategories::none;
  AcquireMethod acquire = AcquireMethod::Free;
  int collection = 0;
  float priority = 1.f;
  int colorMethod = 0;
  std::string atlasPath = "";
  int price = 0;
  std::string displayName = "";
  bool addon = false;
};

// SQL that inserts the row.
std::string InsertItem(const ItemRow& row);

// Writes a small catalogue: the five tables with every column, the categories the tests
// use, the special items, the default doll's items, a few items per category, collections
// of every kind, wish prizes and gift bundles. `extra` statements run afterwards.
void WriteCatalogue(const std::filesystem::path& file, const std::vector<std::string>& extra = {});
// Runs statements against an SQLite file.
void Exec(const std::filesystem::path& file, const std::string& sql);
// A count from a query against an SQLite file.
int QueryInt(const std::filesystem::path& file, const std::string& sql);

// Writes "<folder>/<name>.png" of the given size in one colour.
void WritePng(const std::filesystem::path& file, int width, int height);
// Writes an atlas index and its picture: one 8x8 sprite per name.
void WriteAtlas(const std::filesystem::path& packageFolder, const std::string& resourcePath,
                const std::vector<std::string>& spriteNames);

// A test world whose package holds the fixture catalogue, with the data templates
// registered. Every store of the data layer belongs to the world, so each test starts
// fresh.
class DataTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TestWorld& tw() { return *m_world; }
  std::filesystem::path PackageDatabase() const { return m_world->packagePath() / "database.db"; }
  std::filesystem::path PersistentDatabase() const { return m_world->dataPath() / "database.db"; }
  // Ends the world and starts it again over the same folders, as a new launch of the game:
  // only the data folder is left. `whileStopped` runs while no world runs (TestWorld::Restart).
  void Relaunch(const std::function<void()>& whileStopped = {});
  // Rows the fixture catalogue gets on top of the standard ones.
  virtual std::vector<std::string> ExtraCatalogueRows() const { return {}; }
  int CountLogged(engine::LogType type, const std::string& part) const;

 private:
  std::unique_ptr<TestWorld> m_world;
};

}  // namespace datatest
