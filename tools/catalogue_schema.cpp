/*
 * Describes the catalogue's tables as data: which columns each has, how a source field is read,
 * which SQL type stores it and which numbers stand behind enumeration names. Each enumeration and
 * schema is a static object inside its accessor, built on the first call and kept until the
 * program ends. Schemas point at enumerations and the final list points at schemas, so those
 * addresses must stay valid. Column order matters, because the database writer makes column 0 the
 * key and binds values by position.
 */
#include "tools/catalogue_schema.h"

namespace baker {

// Compares names exactly, including case: in the categories "skin" gives 1, while "Skin" gives
// nullopt.
std::optional<int> EnumInfo::ValueOf(std::string_view memberName) const {
  for (const auto& member : members) {
    if (member.name == memberName) return member.value;
  }
  return std::nullopt;
}

// Returns the first member with that value, so if two members shared a number the earlier name
// would win. EnumInfo::Contains relies on the nullopt for an unknown number.
std::optional<std::string_view> EnumInfo::NameOf(int value) const {
  for (const auto& member : members) {
    if (member.value == value) return member.name;
  }
  return std::nullopt;
}

// Integer, Bool and Enum fields all end up as INTEGER through the default case. An id list stays
// one text cell, such as "3,7,12", and is not split into rows.
SqlType ColumnSchema::sqlType() const {
  switch (kind) {
    case FieldKind::Real: return SqlType::Real;
    case FieldKind::Text:
    case FieldKind::IdList: return SqlType::Text;
    default: return SqlType::Integer;
  }
}

// The literal's type selects the variant alternative, which in turn decides how the database
// writer binds it, so it has to agree with sqlType(). For an enumeration the default is the number
// 0, whatever that means there: "none" for a category, but "NoCustomColor" and not "NotSet" for a
// colour method.
Value ColumnSchema::defaultValue() const {
  switch (sqlType()) {
    case SqlType::Real: return 0.0;
    case SqlType::Text: return std::string();
    default: return int64_t{0};
  }
}

// Returns -1 for an unknown column, so check the result before using it as an index.
int TableSchema::ColumnIndex(std::string_view column) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == column) return static_cast<int>(i);
  }
  return -1;
}

const EnumInfo& CosmeticCategoriesEnum() {
  // The numbers are stored in the database as they are, so renumbering a member changes the
  // meaning of data already baked. They have gaps: 8 and 9 lie between "hat" and "hair_f" and
  // belong to no member, and the final true sets strictValues, under which such numbers do not
  // count as categories.
  static const EnumInfo info{
      "CosmeticCategories",
      {{"none", 0},         {"skin", 1},         {"brows", 2},       {"eyes", 3},        {"lip", 4},
       {"face_deco", 5},    {"scarf", 6},        {"hat", 7},         {"hair_f", 10},     {"hair_b", 11},
       {"tshirt", 20},      {"pants", 21},       {"skirt", 22},      {"dress", 23},      {"coat", 24},
       {"sock", 30},        {"shoe", 31},        {"wing", 40},       {"purse", 41},      {"pose", 42},
       {"emotion", 43},     {"action", 44},      {"background", 50}, {"pet", 51},        {"effect", 52},
       {"sticker", 53},     {"furniture", 54},   {"tree", 55},       {"foreheadDeco", 61}, {"eyesDeco", 62},
       {"cheeksDeco", 63},  {"lipDeco", 64},     {"noseDeco", 65},   {"hairDeco", 66},   {"currency", 100}},
      true};
  return info;
}

const EnumInfo& AcquireMethodEnum() {
  // strictValues is left at false here and in the enumerations below, so a number without a name
  // can be kept.
  static const EnumInfo info{"AcquireMethod",
                             {{"None", 0},
                              {"Free", 1},
                              {"AdReward", 2},
                              {"CollectionShop", 3},
                              {"WishGacha", 4},
                              {"DailyReward", 5},
                              {"FriendTalk", 6},
                              {"BuyWithIngameMoney", 7}}};
  return info;
}

const EnumInfo& ColorMethodEnum() {
  // The only enumeration with a negative value; it fits because enumeration columns are signed
  // integers in SQLite.
  static const EnumInfo info{"ColorMethod", {{"NotSet", -1}, {"NoCustomColor", 0}, {"Multiply", 1}, {"HSVChange", 2}}};
  return info;
}

const EnumInfo& PurchaseTypeEnum() {
  // The values are not consecutive, with nothing named between 1 and 4, so a member's position in
  // the list must not be taken for its value.
  static const EnumInfo info{"PurchaseType", {{"Unset", 0}, {"RewardAd", 1}, {"InGameCurrency", 4}}};
  return info;
}

const EnumInfo& RarityEnum() {
  static const EnumInfo info{"Rarity", {{"Common", 0}, {"Rare", 1}}};
  return info;
}

const TableSchema& CosmeticItemDataSchema() {
  // Each entry gives name, kind, enumeration and required, in that order; what is left out means
  // no enumeration and an optional field. The closing flags are primaryKey and autoIncrement,
  // which turn the first column into "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL.
  // show_priority is a real number here but an integer in the other tables that have it.
  static const TableSchema schema{"CosmeticItemData",
                                  {{"id", FieldKind::Integer, nullptr, true},
                                   {"filename", FieldKind::Text, nullptr, true},
                                   {"category_id", FieldKind::Enum, &CosmeticCategoriesEnum(), true},
                                   {"display_name", FieldKind::Text},
                                   {"collection_id", FieldKind::Integer},
                                   {"acquire_method", FieldKind::Enum, &AcquireMethodEnum()},
                                   {"show_priority", FieldKind::Real},
                                   {"position_x", FieldKind::Real},
                                   {"position_y", FieldKind::Real},
                                   {"angle", FieldKind::Real},
                                   {"order_in_layer", FieldKind::Integer},
                                   {"color_method", FieldKind::Enum, &ColorMethodEnum()},
                                   {"addon_prefab", FieldKind::Bool},
                                   {"price", FieldKind::Integer},
                                   {"atlas_path", FieldKind::Text},
                                   {"color_hue", FieldKind::Real},
                                   {"color_sat", FieldKind::Real},
                                   {"color_val", FieldKind::Real}},
                                  true,
                                  true};
  return schema;
}

const TableSchema& CosmeticCategoryDataSchema() {
  // The id is a category, written by name or number in the source and stored as INTEGER. As the
  // primary key it can occur once: a second row for the same category makes the insert fail, and
  // with it the whole database.
  static const TableSchema schema{"CosmeticCategoryData",
                                  {{"id", FieldKind::Enum, &CosmeticCategoriesEnum(), true},
                                   {"display_name", FieldKind::Text},
                                   {"path", FieldKind::Text, nullptr, true},
                                   {"show_priority", FieldKind::Integer}},
                                  true,
                                  false};
  return schema;
}

const TableSchema& CollectionDataSchema() {
  // With no flags at the end both key settings stay false, so "id" is an ordinary column here and
  // in the two tables below, and SQLite itself does not reject a repeated id.
  static const TableSchema schema{"CollectionData",
                                  {{"id", FieldKind::Integer, nullptr, true},
                                   {"display_name", FieldKind::Text},
                                   {"included_items", FieldKind::IdList, nullptr, true},
                                   {"reward_ad_require", FieldKind::Integer},
                                   {"purchase_type", FieldKind::Enum, &PurchaseTypeEnum()},
                                   {"show_priority", FieldKind::Integer}}};
  return schema;
}

const TableSchema& GachaItemDataSchema() {
  // item_id is a plain integer column; the schema declares no foreign key, so SQLite does not
  // check that it matches a row elsewhere.
  static const TableSchema schema{"GachaItemData",
                                  {{"id", FieldKind::Integer, nullptr, true},
                                   {"item_id", FieldKind::Integer, nullptr, true},
                                   {"probability_weight", FieldKind::Real},
                                   {"rarity", FieldKind::Enum, &RarityEnum()},
                                   {"show_priority", FieldKind::Integer}}};
  return schema;
}

const TableSchema& GiftRewardItemDataSchema() {
  // probability_weight is optional, and its type default is 0.0.
  static const TableSchema schema{"GiftRewardItemData",
                                  {{"id", FieldKind::Integer, nullptr, true},
                                   {"included_items", FieldKind::IdList, nullptr, true},
                                   {"reward_ad_require", FieldKind::Integer},
                                   {"probability_weight", FieldKind::Real}}};
  return schema;
}

std::vector<const TableSchema*> CatalogueSchemas() {
  // The vector is new on each call, but its pointers refer to the static schemas and can be kept
  // and compared.
  return {&CosmeticCategoryDataSchema(), &CosmeticItemDataSchema(), &CollectionDataSchema(), &GachaItemDataSchema(),
          &GiftRewardItemDataSchema()};
}

}  // namespace baker
