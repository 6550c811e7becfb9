/*
 * Turns five TSV tables into typed records and drops the rows that break a rule, with a warning
 * for each. ReadCatalogueTable matches source columns to the schema and ReadField converts each
 * field, so a kept record holds its values in schema order and the typed getters can find them by
 * column. LoadCatalogue then filters across tables in order of dependency: categories before
 * items, and items before the collections, gacha and gifts that name them. A row dropped early can
 * therefore cause later rows to be dropped as well.
 */
#include "tools/catalogue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/core/debug.h"

namespace baker {
namespace {

std::string Where(const std::filesystem::path& file, int line) {
  return file.string() + ":" + std::to_string(line) + ": ";
}

void WarnSkipped(const std::filesystem::path& file, int line, const std::string& reason) {
  engine::Debug::LogWarning(Where(file, line) + "row skipped: " + reason);
}

// from_chars takes a minus sign but no plus, so one leading plus is removed first. Parsing in 64
// bits lets the range test catch values such as 2147483648, and comparing the end pointer refuses
// trailing characters, as in "12a".
std::optional<int> ParseInt32(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// from_chars ignores the locale, so the decimal mark is a point and "1,5" is refused at the comma.
// It also reads "inf" and "nan", which the isfinite test turns away.
std::optional<double> ParseReal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// Normalises "3, 4,5" to "3,4,5"; nullopt when a piece is empty or not a decimal id.
std::optional<std::string> ParseIdList(std::string_view text, std::string& badPiece) {
  std::string canonical;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string piece = Trimmed(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // ParseInt32 refuses an empty piece first, so front() is never called on an empty string. The
    // plus sign it would accept is refused in id lists.
    if (!ParseInt32(piece) || piece.front() == '+') {
      badPiece = piece;
      return std::nullopt;
    }
    if (!canonical.empty()) canonical += ',';
    // Printing the parsed number again drops leading zeros, so "007, 8" becomes "7,8". Repeated
    // ids are kept.
    canonical += std::to_string(*ParseInt32(piece));
    if (comma == std::string_view::npos) break;
    // After a trailing comma start equals the text's length, so the next piece is empty and the
    // list is refused.
    start = comma + 1;
  }
  return canonical;
}

// Reads one field; answers an error text on failure.
std::optional<Value> ReadField(const ColumnSchema& column, const std::string& field, std::string& error) {
  // Empty input is settled before the switch, so the parsers below see only non-empty text and an
  // optional column gets its schema default unparsed.
  if (field.empty()) {
    if (column.required) {
      error = "column '" + std::string(column.name) + "' is empty";
      return std::nullopt;
    }
    return column.defaultValue();
  }
  switch (column.kind) {
    case FieldKind::Integer:
      // Integer, Bool and Enum values are all stored as int64_t, which is why
      // CatalogueTable::Integer reads all three kinds. The explicit type here must stay in step
      // with that getter.
      if (auto value = ParseInt32(field)) return int64_t{*value};
      error = "column '" + std::string(column.name) + "': '" + field + "' is not a whole number";
      return std::nullopt;
    case FieldKind::Real:
      if (auto value = ParseReal(field)) return *value;
      error = "column '" + std::string(column.name) + "': '" + field + "' is not a number";
      return std::nullopt;
    case FieldKind::Text:
      return field;
    case FieldKind::Bool:
      if (field == "1" || field == "true") return int64_t{1};
      if (field == "0" || field == "false") return int64_t{0};
      error = "column '" + std::string(column.name) + "': '" + field + "' is not 0, 1, true or false";
      return std::nullopt;
    case FieldKind::Enum: {
      const EnumInfo& info = *column.enumeration;
      // Names are tried before numbers. A number outside the enumeration passes only if
      // strictValues is off; an Enum column must have its enumeration pointer set.
      if (auto value = info.ValueOf(field)) return int64_t{*value};
      if (auto number = ParseInt32(field)) {
        if (!info.strictValues || info.Contains(*number)) return int64_t{*number};
      }
      error = "column '" + std::string(column.name) + "': unknown " + std::string(info.name) + " '" + field + "'";
      return std::nullopt;
    }
    case FieldKind::IdList: {
      std::string badPiece;
      if (auto list = ParseIdList(field, badPiece)) return *list;
      error = "column '" + std::string(column.name) + "': piece '" + badPiece + "' of '" + field + "' is not an id";
      return std::nullopt;
    }
  }
  // Every case above returns, so this is reached only by a kind the switch does not list. A new
  // FieldKind needs its own case.
  error = "unreadable column";
  return std::nullopt;
}

bool IsSafeFileName(const std::string& name) {
  // Refusing a leading dot also rules out "." and "..".
  if (name.empty() || name.front() == '.' || name.front() == ' ' || name.back() == ' ') return false;
  // The bytes are read as unsigned because a signed char would make UTF-8 bytes from 0x80 up
  // negative, and the test against 0x20 would then refuse every accented name.
  for (unsigned char c : name) {
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
        c == '|') {
      return false;
    }
  }
  return true;
}

// Folder names separated by '/': letters, digits, '_' and '-' only.
bool IsSafeFolderPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  char previous = '/';
  for (char c : path) {
    // The previous character is tracked to refuse "a//b". A dot is not in the allowed set, so "."
    // and ".." cannot appear as folder names.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              (c == '/' && previous != '/');
    if (!ok) return false;
    previous = c;
  }
  return true;
}

// Keeps the rows the predicate accepts, in their order, and warns with its reason for the others.
// Accepted rows are moved out while the loop runs, so the predicate must not search the same
// table: Find would meet emptied records. Predicates that compare rows of one table keep their own
// sets instead.
template <class Predicate>
void KeepRows(CatalogueTable& table, Predicate keep) {
  std::vector<Record> kept;
  for (auto& row : table.rows) {
    std::string reason;
    if (keep(row, reason)) {
      kept.push_back(std::move(row));
    } else {
      WarnSkipped(table.source, row.line, reason);
    }
  }
  table.rows = std::move(kept);
}

// The first row with an id keeps it. This runs before a table's other filters, so a row that a
// later filter drops has still taken its id.
void DropDuplicateIds(CatalogueTable& table) {
  std::set<int64_t> seen;
  KeepRows(table, [&](const Record& row, std::string& reason) {
    int64_t id = table.Integer(row, "id");
    if (seen.insert(id).second) return true;
    reason = "id " + std::to_string(id) + " is already taken";
    return false;
  });
}

// One missing item drops the whole row, while an empty list passes. The items table must already
// be filtered, or a row could keep a reference to an item that is dropped afterwards.
void RequireKnownItems(CatalogueTable& table, std::string_view column, const CatalogueTable& items) {
  KeepRows(table, [&](const Record& row, std::string& reason) {
    for (int id : table.Ids(row, column)) {
      if (!items.Find(id)) {
        reason = "column '" + std::string(column) + "' names item " + std::to_string(id) + ", which the catalogue lacks";
        return false;
      }
    }
    return true;
  });
}

// Nullopt means only that the file could not be read. A table that lacks a required column still
// comes back, with no rows.
std::optional<CatalogueTable> LoadTable(const std::filesystem::path& folder, const TableSchema& schema) {
  auto source = ReadTsvFile(CatalogueSourcePath(folder, schema));
  if (!source) return std::nullopt;
  return ReadCatalogueTable(schema, *source);
}

}  // namespace

int64_t CatalogueTable::Integer(const Record& row, std::string_view column) const {
  // An unknown column gives index -1, which becomes a huge size_t and makes at() throw; a column
  // of another storage type makes std::get throw. Misspelt names thus fail at once instead of
  // reading a neighbouring value.
  return std::get<int64_t>(row.values.at(static_cast<size_t>(schema->ColumnIndex(column))));
}

double CatalogueTable::Real(const Record& row, std::string_view column) const {
  return std::get<double>(row.values.at(static_cast<size_t>(schema->ColumnIndex(column))));
}

const std::string& CatalogueTable::Text(const Record& row, std::string_view column) const {
  // The reference points into the record, so it must not outlive the row.
  return std::get<std::string>(row.values.at(static_cast<size_t>(schema->ColumnIndex(column))));
}

std::vector<int> CatalogueTable::Ids(const Record& row, std::string_view column) const {
  std::vector<int> ids;
  const std::string& text = Text(row, column);
  size_t start = 0;
  // An empty text runs the loop once, finds no number and gives an empty list. For "3,45" the
  // first piece ends at comma 1, start becomes 2, and the last piece is "45".
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (auto id = ParseInt32(std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start))) {
      ids.push_back(*id);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

// This is a linear scan, and the pointer it returns is valid only until the table's rows are
// changed or filtered again.
const Record* CatalogueTable::Find(int64_t id) const {
  for (const auto& row : rows) {
    if (Integer(row, "id") == id) return &row;
  }
  return nullptr;
}

std::vector<const CatalogueTable*> Catalogue::Tables() const {
  // The pointers refer to members of this object, so they must not be used after it is destroyed.
  return {&categories, &items, &collections, &gacha, &gifts};
}

std::filesystem::path CatalogueSourcePath(const std::filesystem::path& folder, const TableSchema& schema) {
  return folder / (std::string(schema.name) + ".tsv");
}

CatalogueTable ReadCatalogueTable(const TableSchema& schema, const TsvTable& source) {
  CatalogueTable table;
  // Only the address is stored, so the schema must outlive the table.
  table.schema = &schema;
  table.source = source.file;

  // Source column of each schema column, or -1 when the source leaves it out.
  std::vector<int> sourceColumn(schema.columns.size(), -1);
  // Inverts the header: with schema columns id, price and a header price, id, sourceColumn becomes
  // {1, 0}. The source may therefore order its columns freely.
  for (size_t i = 0; i < source.header.size(); ++i) {
    int column = schema.ColumnIndex(source.header[i]);
    if (column < 0) {
      engine::Debug::LogWarning(Where(source.file, source.headerLine) + "unknown column '" + source.header[i] +
                                "' is ignored");
    } else if (sourceColumn[static_cast<size_t>(column)] >= 0) {
      engine::Debug::LogWarning(Where(source.file, source.headerLine) + "column '" + source.header[i] +
                                "' appears twice; the first one is read");
    } else {
      sourceColumn[static_cast<size_t>(column)] = static_cast<int>(i);
    }
  }
  for (size_t c = 0; c < schema.columns.size(); ++c) {
    if (schema.columns[c].required && sourceColumn[c] < 0) {
      engine::Debug::LogWarning(Where(source.file, std::max(source.headerLine, 1)) + "required column '" +
                                std::string(schema.columns[c].name) + "' is missing; no row can be read");
      // The empty table counts as loaded. If it is the category table, LoadCatalogue then drops
      // every item, as no category can be found.
      return table;
    }
  }

  for (const auto& sourceRow : source.rows) {
    // Extra fields are refused because no column claims them. A shorter row is allowed, and its
    // missing fields read as empty below.
    if (sourceRow.fields.size() > source.header.size()) {
      WarnSkipped(source.file, sourceRow.line,
                  std::to_string(sourceRow.fields.size()) + " fields, but the header names " +
                      std::to_string(source.header.size()) + " columns");
      continue;
    }
    Record record;
    record.line = sourceRow.line;
    std::string error;
    // Stops at the first error, leaving the record short, but such a record is discarded.
    // ReadField must set an error whenever it returns nullopt; otherwise later values would slide
    // into the wrong columns.
    for (size_t c = 0; c < schema.columns.size() && error.empty(); ++c) {
      int at = sourceColumn[c];
      // Gives the reference below something lasting to bind to when the column is absent or the
      // row is short.
      static const std::string empty;
      const std::string& field = at >= 0 && static_cast<size_t>(at) < sourceRow.fields.size() ? sourceRow.fields[static_cast<size_t>(at)] : empty;
      auto value = ReadField(schema.columns[c], field, error);
      if (value) record.values.push_back(std::move(*value));
    }
    if (!error.empty()) {
      WarnSkipped(source.file, sourceRow.line, error);
      continue;
    }
    table.rows.push_back(std::move(record));
  }
  return table;
}

std::optional<Catalogue> LoadCatalogue(const std::filesystem::path& folder) {
  auto categorySource = LoadTable(folder, CosmeticCategoryDataSchema());
  auto itemSource = LoadTable(folder, CosmeticItemDataSchema());
  auto collectionSource = LoadTable(folder, CollectionDataSchema());
  auto gachaSource = LoadTable(folder, GachaItemDataSchema());
  auto giftSource = LoadTable(folder, GiftRewardItemDataSchema());
  // All five sources are read before this test, so one unreadable file does not keep the others
  // from being read and reported on.
  if (!categorySource || !itemSource || !collectionSource || !gachaSource || !giftSource) return std::nullopt;

  // The initialisers are matched by position to the members of Catalogue. All have the same type,
  // so a swapped pair would still compile.
  Catalogue catalogue{std::move(*categorySource), std::move(*itemSource), std::move(*collectionSource),
                      std::move(*gachaSource), std::move(*giftSource)};

  DropDuplicateIds(catalogue.categories);
  std::set<std::string> paths;
  KeepRows(catalogue.categories, [&](const Record& row, std::string& reason) {
    const std::string& path = catalogue.categories.Text(row, "path");
    if (!IsSafeFolderPath(path)) {
      reason = "path '" + path + "' is not a folder path (letters, digits, '_', '-', '/')";
      return false;
    }
    if (!paths.insert(path).second) {
      reason = "path '" + path + "' is already used by another category";
      return false;
    }
    return true;
  });

  CatalogueTable& items = catalogue.items;
  std::set<int64_t> itemIds;
  std::set<std::string> filenames;
  // The id and filename are recorded only when a row passes every test. If a row with id 5 is
  // dropped for an unknown category, a later good row may still use 5. Filenames must be unique
  // across all categories, not just within one.
  KeepRows(items, [&](const Record& row, std::string& reason) {
    int64_t id = items.Integer(row, "id");
    int64_t category = items.Integer(row, "category_id");
    const std::string& filename = items.Text(row, "filename");
    if (id <= 0) {
      reason = "id " + std::to_string(id) + " is not positive";
    } else if (itemIds.count(id)) {
      reason = "id " + std::to_string(id) + " is already taken";
    } else if (!catalogue.categories.Find(category)) {
      reason = "unknown category " + std::to_string(category) + " (no CosmeticCategoryData row)";
    } else if (!IsSafeFileName(filename)) {
      reason = "filename '" + filename + "' cannot name a picture file";
    } else if (filenames.count(filename)) {
      reason = "filename '" + filename + "' is already taken";
    } else {
      itemIds.insert(id);
      filenames.insert(filename);
      return true;
    }
    return false;
  });

  // From here on the items are final, so the checks below cannot be undone by a later drop.
  DropDuplicateIds(catalogue.collections);
  RequireKnownItems(catalogue.collections, "included_items", items);
  DropDuplicateIds(catalogue.gacha);
  KeepRows(catalogue.gacha, [&](const Record& row, std::string& reason) {
    int64_t item = catalogue.gacha.Integer(row, "item_id");
    if (items.Find(item)) return true;
    reason = "item_id " + std::to_string(item) + " is not in the catalogue";
    return false;
  });
  DropDuplicateIds(catalogue.gifts);
  RequireKnownItems(catalogue.gifts, "included_items", items);

  // The name must exist in the enumeration, since the result is dereferenced without a test;
  // renaming the value there means changing it here.
  const int buyWithCoins = *AcquireMethodEnum().ValueOf("BuyWithIngameMoney");
  for (const auto& row : items.rows) {
    int64_t collection = items.Integer(row, "collection_id");
    // These last checks only warn and the item stays. Collections are already filtered, so an item
    // whose collection row was dropped is reported too, while values up to 2 are not looked up.
    if (collection > 2 && !catalogue.collections.Find(collection)) {
      engine::Debug::LogWarning(Where(items.source, row.line) + "collection_id " + std::to_string(collection) +
                                " has no CollectionData row");
    }
    if (items.Integer(row, "acquire_method") == buyWithCoins && items.Integer(row, "price") <= 0) {
      engine::Debug::LogWarning(Where(items.source, row.line) + "item " + std::to_string(items.Integer(row, "id")) +
                                " is sold for coins but has no price");
    }
  }
  return catalogue;
}

}  // namespace baker
