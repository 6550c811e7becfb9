#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace baker {

// A cell of the baked catalogue: SQLite INTEGER, REAL or TEXT.
using Value = std::variant<int64_t, double, std::string>;

enum class SqlType { Integer, Real, Text };

// How a source field is read. Enumerations accept a member name or a number; booleans
// accept 0/1/true/false; id lists are decimal ids separated by ",".
enum class FieldKind { Integer, Real, Text, Bool, Enum, IdList };

struct EnumMember {
  std::string_view name;
  int value;
};

struct EnumInfo {
  std::string_view name;
  std::vector<EnumMember> members;
  // With strict values a number must be one of the members (categories are); otherwise any
  // 32-bit number is kept, as the game treats unknown values as "other".
  bool strictValues = false;

  std::optional<int> ValueOf(std::string_view memberName) const;
  std::optional<std::string_view> NameOf(int value) const;
  bool Contains(int value) const { return NameOf(value).has_value(); }
};

struct ColumnSchema {
  std::string_view name;
  FieldKind kind;
  const EnumInfo* enumeration = nullptr;
  bool required = false;

  SqlType sqlType() const;
  Value defaultValue() const;
};

struct TableSchema {
  std::string_view name;  // the record class, which is also the table name
  std::vector<ColumnSchema> columns;
  // Column 0 ("id") is the primary key when set.
  bool primaryKey = false;
  bool autoIncrement = false;

  int ColumnIndex(std::string_view column) const;
};

const EnumInfo& CosmeticCategoriesEnum();
const EnumInfo& AcquireMethodEnum();
const EnumInfo& ColorMethodEnum();
const EnumInfo& PurchaseTypeEnum();
const EnumInfo& RarityEnum();

const TableSchema& CosmeticItemDataSchema();
const TableSchema& CosmeticCategoryDataSchema();
const TableSchema& CollectionDataSchema();
const TableSchema& GachaItemDataSchema();
const TableSchema& GiftRewardItemDataSchema();
// All five, in the order they are baked.
std::vector<const TableSchema*> CatalogueSchemas();

}  // namespace baker
