#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/const.h"
#include "data/sql_database_wrapper.h"
#include "dolls/i_character_cosmetic_control.h"
#include "dolls/parts_cosmetic_control.h"
#include "engine/core/game_object.h"
#include "tests/support/dolls/doll_world.h"

namespace doll_test {
namespace {

using C = CosmeticCategories;

class OutfitRules : public DollWorld, public testing::WithParamInterface<DollRig> {};

// A start record, the item the player picks, and what the doll must do: every OnItemEquip
// in order, and the slots afterwards (others keep what Setup gave them).
struct Rule {
  const char* what;
  std::vector<std::pair<C, int>> wearing;
  int picked;
  std::vector<Equip> equips;
  std::vector<std::pair<C, int>> after;
  bool everyPart = false;  // poses and actions go to every part of a split doll
};

const Rule kRules[] = {
    {"the empty dress over a dress puts the default top and pants on",
     {{C::tshirt, 10}, {C::pants, 11}, {C::dress, 340}},
     12,
     {{C::tshirt, 279}, {C::pants, 278}, {C::dress, 12}},
     {{C::tshirt, 279}, {C::pants, 278}, {C::dress, 12}}},
    {"a dress empties the top, the pants and the skirt",
     {{C::tshirt, 301}, {C::pants, 314}, {C::skirt, 331}},
     340,
     {{C::tshirt, 10}, {C::pants, 11}, {C::skirt, 25}, {C::dress, 340}},
     {{C::tshirt, 10}, {C::pants, 11}, {C::skirt, 25}, {C::dress, 340}}},
    {"a top over a dress takes the dress off and puts the default pants on",
     {{C::tshirt, 10}, {C::pants, 11}, {C::dress, 341}},
     301,
     {{C::dress, 12}, {C::pants, 278}, {C::tshirt, 301}},
     {{C::tshirt, 301}, {C::pants, 278}, {C::dress, 12}}},
    {"a top without a dress changes only the top", {}, 302, {{C::tshirt, 302}}, {{C::tshirt, 302}, {C::pants, 278}}},
    {"pants take the skirt off",
     {{C::pants, 11}, {C::skirt, 331}},
     314,
     {{C::skirt, 25}, {C::pants, 314}},
     {{C::skirt, 25}, {C::pants, 314}}},
    {"pants over a dress take the dress off and put the default top on",
     {{C::tshirt, 10}, {C::pants, 11}, {C::dress, 340}},
     315,
     {{C::skirt, 25}, {C::dress, 12}, {C::tshirt, 279}, {C::pants, 315}},
     {{C::tshirt, 279}, {C::pants, 315}, {C::dress, 12}}},
    {"a skirt takes the pants off", {}, 331, {{C::pants, 11}, {C::skirt, 331}}, {{C::pants, 11}, {C::skirt, 331}}},
    {"the empty skirt puts the default pants back",
     {{C::pants, 11}, {C::skirt, 332}},
     25,
     {{C::pants, 278}, {C::skirt, 25}},
     {{C::pants, 278}, {C::skirt, 25}}},
    {"the empty front hair puts the default front hair back",
     {{C::hair_f, 580}},
     8,
     {{C::hair_f, 276}},
     {{C::hair_f, 276}}},
    {"the empty brows put the default brows back", {{C::brows, 524}}, 2, {{C::brows, 273}}, {{C::brows, 273}}},
    {"the empty back hair puts the default back hair back", {{C::hair_b, 324}}, 9, {{C::hair_b, 275}}, {{C::hair_b, 275}}},
    {"the empty face decoration takes every face decoration off",
     {{C::face_deco, 432}, {C::foreheadDeco, 441}, {C::eyesDeco, 451}, {C::hairDeco, 490}},
     5,
     {{C::face_deco, 5}, {C::foreheadDeco, 19}, {C::eyesDeco, 20}, {C::cheeksDeco, 21}, {C::lipDeco, 22},
      {C::noseDeco, 23}, {C::hairDeco, 24}, {C::face_deco, 5}},
     {{C::face_deco, 5}, {C::foreheadDeco, -1}, {C::eyesDeco, -1}, {C::cheeksDeco, -1}, {C::lipDeco, -1},
      {C::noseDeco, -1}, {C::hairDeco, -1}}},
    {"a face decoration changes only itself",
     {{C::foreheadDeco, 441}},
     432,
     {{C::face_deco, 432}},
     {{C::face_deco, 432}, {C::foreheadDeco, 441}}},
    {"an emotion empties the brows, lips and eyes and is kept, not drawn",
     {{C::eyes, 536}},
     420,
     {{C::brows, 2}, {C::lip, 4}, {C::eyes, 3}, {C::emotion, 420}},
     {{C::brows, 2}, {C::lip, 4}, {C::eyes, 3}, {C::emotion, 420}}},
    {"a pose is kept in its slot", {}, 544, {{C::pose, 544}}, {{C::pose, 544}}, true},
    {"an action is kept in its slot", {}, 80, {{C::action, 80}}, {{C::action, 80}}, true},
    {"a coat changes only the coat", {{C::dress, 340}}, 350, {{C::coat, 350}}, {{C::coat, 350}, {C::dress, 340}}},
};

TEST_P(OutfitRules, EachPickChangesTheSlotsItsRuleSaysInOrder) {
  for (const Rule& rule : kRules) {
    SCOPED_TRACE(rule.what);
    ICharacterCosmeticControl* doll = Spawn(DollView::World, GetParam(), Wearing(rule.wearing));
    std::vector<Equip> equips;
    Listen(doll, equips);
    auto item = SQLDatabaseWrapper::GetCosmeticItemData(rule.picked);
    ASSERT_TRUE(item);
    doll->SetItemDisplay(nullptr, *item);

    std::vector<Equip> expected;
    size_t times = rule.everyPart && GetParam() == DollRig::Split ? PartsOf(doll).size() : 1;
    for (size_t i = 0; i < times; ++i) expected.insert(expected.end(), rule.equips.begin(), rule.equips.end());
    EXPECT_EQ(equips, expected);
    for (const auto& [category, id] : rule.after) {
      EXPECT_EQ(ItemIn(RecordOf(doll), category), id) << CategoryName(category);
    }
    doll->GetGameObject()->SetActive(false);
  }
}

TEST_P(OutfitRules, SetupFillsEveryDollSlotAndTellsEachCategoryOnce) {
  CharacterData fresh("fresh");
  ICharacterCosmeticControl* doll = Spawn(DollView::World, GetParam(), fresh);
  std::vector<Equip> equips;
  Listen(doll, equips);
  doll->RefreshEquipItem();

  const CharacterData& record = RecordOf(doll);
  for (C category : Const::AvailableCategoriesInGame) {
    SCOPED_TRACE(CategoryName(category));
    int expected = Const::DefaultSlotItemID(category) >= 0 ? Const::DefaultSlotItemID(category)
                                                           : Const::EmptySlotItemID(category);
    EXPECT_EQ(ItemIn(record, category), expected);
    size_t told = std::count_if(equips.begin(), equips.end(), [category](const Equip& e) { return e.category == category; });
    EXPECT_EQ(told, 1u);
  }
  EXPECT_EQ(record.equipSlots.size(), Const::AvailableCategoriesInGame.size()) << "no slot for anything else";
}

TEST_P(OutfitRules, AnItemTheCatalogueLacksIsLoggedSkippedAndKept) {
  CharacterData record = Wearing({{C::hat, 99999}});
  tw().ClearLogs();
  ICharacterCosmeticControl* doll = Spawn(DollView::World, GetParam(), record);
  EXPECT_TRUE(tw().Logged(engine::LogType::Exception, "Error loading character #doll: Cosmetic Data 99999-"));
  EXPECT_EQ(ItemIn(RecordOf(doll), C::hat), 99999);
  EXPECT_FALSE(doll->GetEquipItemData(C::hat));
  EXPECT_EQ(doll->GetEquipItemData(C::brows).value_or(CosmeticItemData()).id, 273);
  EXPECT_EQ(doll->GetEquipItemData(C::shoe).value_or(CosmeticItemData()).id, 15) << "the empty-slot item's row";
}

TEST_P(OutfitRules, ResetAllItemsEmptiesEveryCategory) {
  ICharacterCosmeticControl* doll =
      Spawn(DollView::World, GetParam(), Wearing({{C::hair_f, 580}, {C::dress, 340}, {C::wing, 400}, {C::hat, 380}}));
  doll->ResetAllItems();
  for (C category : Const::AvailableCategoriesInGame) {
    int expected = category == C::skin ? Const::DEFAULT_DOLL_BODY_ID : Const::EmptySlotItemID(category);
    EXPECT_EQ(ItemIn(RecordOf(doll), category), expected) << CategoryName(category);
  }
}

INSTANTIATE_TEST_SUITE_P(, OutfitRules, testing::Values(DollRig::Single, DollRig::Split),
                         [](const auto& info) { return info.param == DollRig::Single ? "SingleRig" : "SplitDoll"; });

}  // namespace
}  // namespace doll_test
