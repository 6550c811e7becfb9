#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/catalogue_schema.h"
#include "tools/tsv_table.h"

namespace baker {

struct Record {
  int line = 0;  // source line, for messages
  std::vector<Value> values;  // one per schema column, in schema order
};

// The good rows of one catalogue table, in source order.
struct CatalogueTable {
  const TableSchema* schema = nullptr;
  std::filesystem::path source;
  std::vector<Record> rows;

  // Typed reads of a column by name; the column must exist with that storage type.
  int64_t Integer(const Record& row, std::string_view column) const;
  double Real(const Record& row, std::string_view column) const;
  const std::string& Text(const Record& row, std::string_view column) const;
  // The ids of an id-list column (already checked when the row was read).
  std::vector<int> Ids(const Record& row, std::string_view column) const;
  // The first row whose "id" is `id`, or null.
  const Record* Find(int64_t id) const;
};

struct Catalogue {
  CatalogueTable categories;
  CatalogueTable items;
  CatalogueTable collections;
  CatalogueTable gacha;
  CatalogueTable gifts;

  // In bake order (categories, items, collections, gacha, gifts).
  std::vector<const CatalogueTable*> Tables() const;
};

// The source file of a table: "<folder>/<TableName>.tsv".
std::filesystem::path CatalogueSourcePath(const std::filesystem::path& folder, const TableSchema& schema);

// Converts the rows of a source table; a row with a field that does not read as its column
// asks is left out with a warning "<file>:<line>: ...". Checks within the table only.
CatalogueTable ReadCatalogueTable(const TableSchema& schema, const TsvTable& source);

// Reads and cross-checks the five sources of `folder`. Rows that name an unknown category, a
// missing item or a taken id are left out with a warning naming file and line. Nullopt (with
// an error) only when a source file cannot be read.
std::optional<Catalogue> LoadCatalogue(const std::filesystem::path& folder);

}  // namespace baker
