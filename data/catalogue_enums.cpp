/*
 * Answers whether a number is a category and what a category is called, both by scanning one
 * constant table. That table is the single list behind both answers, so a category added to the
 * enum stays unknown here until it gets a row.
 */
#include "data/catalogue_enums.h"

namespace {

struct CategoryEntry {
  CosmeticCategories category;
  const char* name;
};

// One row per enumerator. The numbers have gaps (7 is followed by 10, 24 by 30), so a plain range
// test could not replace the table.
constexpr CategoryEntry kCategories[] = {
    {CosmeticCategories::none, "none"},
    {CosmeticCategories::skin, "skin"},
    {CosmeticCategories::brows, "brows"},
    {CosmeticCategories::eyes, "eyes"},
    {CosmeticCategories::lip, "lip"},
    {CosmeticCategories::face_deco, "face_deco"},
    {CosmeticCategories::scarf, "scarf"},
    {CosmeticCategories::hat, "hat"},
    {CosmeticCategories::hair_f, "hair_f"},
    {CosmeticCategories::hair_b, "hair_b"},
    {CosmeticCategories::tshirt, "tshirt"},
    {CosmeticCategories::pants, "pants"},
    {CosmeticCategories::skirt, "skirt"},
    {CosmeticCategories::dress, "dress"},
    {CosmeticCategories::coat, "coat"},
    {CosmeticCategories::sock, "sock"},
    {CosmeticCategories::shoe, "shoe"},
    {CosmeticCategories::wing, "wing"},
    {CosmeticCategories::purse, "purse"},
    {CosmeticCategories::pose, "pose"},
    {CosmeticCategories::emotion, "emotion"},
    {CosmeticCategories::action, "action"},
    {CosmeticCategories::background, "background"},
    {CosmeticCategories::pet, "pet"},
    {CosmeticCategories::effect, "effect"},
    {CosmeticCategories::sticker, "sticker"},
    {CosmeticCategories::furniture, "furniture"},
    {CosmeticCategories::tree, "tree"},
    {CosmeticCategories::foreheadDeco, "foreheadDeco"},
    {CosmeticCategories::eyesDeco, "eyesDeco"},
    {CosmeticCategories::cheeksDeco, "cheeksDeco"},
    {CosmeticCategories::lipDeco, "lipDeco"},
    {CosmeticCategories::noseDeco, "noseDeco"},
    {CosmeticCategories::hairDeco, "hairDeco"},
    {CosmeticCategories::currency, "currency"},
};

}  // namespace

// Compares as int, so a number can be tested before it is cast to the enum: 23 is found as dress,
// while 25 is in no row and gives false.
bool IsKnownCategory(int value) {
  for (const CategoryEntry& entry : kCategories)
    if (static_cast<int>(entry.category) == value) return true;
  return false;
}

std::string CategoryName(CosmeticCategories category) {
  for (const CategoryEntry& entry : kCategories)
    if (entry.category == category) return entry.name;
  // A number cast without a check still gets readable text, such as "25".
  return std::to_string(static_cast<int>(category));
}
