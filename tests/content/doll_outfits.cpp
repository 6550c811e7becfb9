#include "tests/content/doll_outfits.h"

#include "data/const.h"
#include "data/sql_database_wrapper.h"

namespace doll_outfits {

namespace {

void Wear(CharacterData& doll, CosmeticCategories category, int itemId) {
  EquipSlotSaveData& slot = doll.GetEquipSlot(category);
  if (auto item = SQLDatabaseWrapper::GetCosmeticItemData(itemId)) {
    slot.SetEquipItem(*item);
  } else {
    slot.item_id = itemId;
  }
}

}  // namespace

CharacterData Default() { return CharacterData("default"); }

CharacterData FirstLaunch() {
  CharacterData doll("first");
  Wear(doll, CosmeticCategories::hair_f, 580);
  Wear(doll, CosmeticCategories::hair_b, 324);
  engine::Color blonde(1.f, 231.f / 255.f, 197.f / 255.f, 1.f);
  doll.GetEquipSlot(CosmeticCategories::hair_f).SetColor(blonde, false);
  doll.GetEquipSlot(CosmeticCategories::hair_b).SetColor(blonde, false);
  Wear(doll, CosmeticCategories::eyes, 536);
  Wear(doll, CosmeticCategories::lip, 153);
  Wear(doll, CosmeticCategories::brows, 524);
  return doll;
}

CharacterData Outfit(const std::vector<std::pair<CosmeticCategories, int>>& items, engine::Color hair) {
  CharacterData doll("outfit");
  for (const auto& [category, id] : items) {
    if (category == CosmeticCategories::dress) {
      Wear(doll, CosmeticCategories::tshirt, Const::EmptySlotItemID(CosmeticCategories::tshirt));
      Wear(doll, CosmeticCategories::pants, Const::EmptySlotItemID(CosmeticCategories::pants));
    }
    if (category == CosmeticCategories::skirt) {
      Wear(doll, CosmeticCategories::pants, Const::EmptySlotItemID(CosmeticCategories::pants));
    }
    Wear(doll, category, id);
  }
  doll.GetEquipSlot(CosmeticCategories::hair_f).SetColor(hair, false);
  doll.GetEquipSlot(CosmeticCategories::hair_b).SetColor(hair, false);
  return doll;
}

std::vector<std::pair<std::string, CharacterData>> ShowcaseSet() {
  using C = CosmeticCategories;
  return {
      {"default", Default()},
      {"first launch", FirstLaunch()},
      {"sundress", Outfit({{C::skin, 45}, {C::hair_f, 576}, {C::hair_b, 321}, {C::eyes, 533}, {C::brows, 520},
                           {C::lip, 156}, {C::dress, 340}, {C::shoe, 371}, {C::sock, 363}, {C::hairDeco, 490},
                           {C::cheeksDeco, 460}},
                          engine::Color(0.95f, 0.55f, 0.6f, 1.f))},
      {"rain coat", Outfit({{C::skin, 50}, {C::hair_f, 577}, {C::hair_b, 322}, {C::eyes, 534}, {C::brows, 522},
                            {C::lip, 151}, {C::tshirt, 301}, {C::pants, 314}, {C::coat, 350}, {C::shoe, 375},
                            {C::hat, 383}, {C::purse, 412}},
                           engine::Color(0.25f, 0.18f, 0.14f, 1.f))},
      {"party", Outfit({{C::skin, 47}, {C::hair_f, 581}, {C::hair_b, 325}, {C::eyes, 532}, {C::brows, 521},
                        {C::lip, 154}, {C::tshirt, 302}, {C::skirt, 331}, {C::sock, 362}, {C::shoe, 376},
                        {C::wing, 400}, {C::eyesDeco, 451}},
                       engine::Color(0.55f, 0.45f, 0.95f, 1.f))},
      {"winter", Outfit({{C::skin, 53}, {C::hair_f, 579}, {C::hair_b, 326}, {C::eyes, 535}, {C::brows, 525},
                         {C::lip, 155}, {C::tshirt, 303}, {C::pants, 315}, {C::coat, 354}, {C::sock, 361},
                         {C::shoe, 372}, {C::hat, 380}, {C::purse, 416}},
                        engine::Color(0.85f, 0.45f, 0.2f, 1.f))},
  };
}

}  // namespace doll_outfits
