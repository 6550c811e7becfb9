/*
 * Tests the records that make up a saved game: dolls with their equipment slots, stored colours,
 * rooms, and the placements of dolls and decorations. Slots are keyed by the category number
 * written as text, and GetEquipSlot adds a missing one while FindEquipSlot only looks. Colours are
 * kept as hue, saturation and value from 0 to 255, with negative numbers for unset. Tests of plain
 * records run without a fixture, while those that touch user data, paths or the log use one built
 * on DataTest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/character_data.h"
#include "data/cosmetic_item_data.h"
#include "data/room_state.h"
#include "data/user.h"
#include "tests/data/data_test_support.h"

namespace {

// Returns the keys in the map's own order, so a comparison with a list checks the order as well as
// the content.
std::vector<std::string> Keys(const OrderedMap<EquipSlotSaveData>& slots) {
  std::vector<std::string> keys;
  for (const auto& [key, slot] : slots) keys.push_back(key);
  return keys;
}

TEST(CharacterDataTest, ANewDollWearsTheEightDefaultItems) {
  CharacterData doll("7");
  // The default slots keep the order in which they are added, not a numeric one: "11" comes before
  // "10". The item list further down follows the same order, so slot "11" wears item 275 and slot
  // "20" wears 279.
  EXPECT_EQ(Keys(doll.equipSlots), (std::vector<std::string>{"1", "2", "3", "11", "10", "4", "20", "21"}));
  std::vector<int> items;
  for (const auto& [key, slot] : doll.equipSlots) {
    items.push_back(slot.item_id);
    EXPECT_EQ(std::to_string(slot.id), key);
    EXPECT_FALSE(slot.item_filename.has_value());
    EXPECT_FALSE(slot.HasCustomColor());
  }
  EXPECT_EQ(items, (std::vector<int>{43, 273, 274, 275, 276, 277, 279, 278}));
  EXPECT_TRUE(CharacterData().id.empty());
}

TEST(CharacterDataTest, AMissingSlotIsAddedOnceAndKeptAtItsAddress) {
  CharacterData doll("1");
  EquipSlotSaveData& hat = doll.GetEquipSlot(CosmeticCategories::hat);
  EXPECT_EQ(hat.id, 7);
  EXPECT_EQ(hat.item_id, -1);
  EXPECT_EQ(hat.version, 3);
  EXPECT_FLOAT_EQ(hat.color_hue, -1.f);
  // Adds 15 more slots, enough to make a simple growing array move its elements. Callers keep
  // references to slots, so the map has to leave existing ones in place.
  for (int category = 30; category < 45; ++category) doll.GetEquipSlot(static_cast<CosmeticCategories>(category));
  EXPECT_EQ(&doll.GetEquipSlot(CosmeticCategories::hat), &hat) << "later slots do not move earlier ones";
  // Looking for a slot that was never requested gives null, unlike GetEquipSlot, which would have
  // created it.
  EXPECT_EQ(doll.FindEquipSlot(CosmeticCategories::scarf), nullptr);
}

TEST(CharacterDataTest, DisplayNameFallsBackToTheId) {
  CharacterData doll("7");
  EXPECT_EQ(doll.GetDisplayName(), "Doll #7");
  // An empty name is treated like a null one, so both fall back to the id.
  doll.displayName = "";
  EXPECT_EQ(doll.GetDisplayName(), "Doll #7");
  doll.displayName = "Rosa";
  EXPECT_EQ(doll.GetDisplayName(), "Rosa");
}

TEST(CharacterDataTest, CopiesAreDeep) {
  CharacterData doll("1");
  // The copy has slots of its own, so changing its skin slot leaves the original at 43.
  CharacterData copy = doll;
  copy.GetEquipSlot(CosmeticCategories::skin).item_id = 50;
  EXPECT_EQ(doll.GetEquipSlot(CosmeticCategories::skin).item_id, 43);
}

// One component at zero or above is enough, and zero itself counts, as it is a valid hue. Any
// negative number means unset, not just -1, as the last case shows with -0.5 and -2.
TEST(EquipSlotSaveDataTest, CustomColourIsAnyComponentAtZeroOrMore) {
  struct Case {
    float h, s, v;
    bool custom;
  } cases[] = {{-1, -1, -1, false}, {0, -1, -1, true}, {-1, -1, 0, true}, {-1, 30, -1, true}, {-0.5f, -2, -1, false}};
  for (const Case& c : cases) {
    EquipSlotSaveData slot;
    slot.color_hue = c.h;
    slot.color_sat = c.s;
    slot.color_val = c.v;
    EXPECT_EQ(slot.HasCustomColor(), c.custom) << c.h << "," << c.s << "," << c.v;
  }
  // A slot with no colour of its own gives white.
  EXPECT_EQ(EquipSlotSaveData().GetColor(), engine::Color::white());
}

TEST(EquipSlotSaveDataTest, ColoursGoThroughHsvOn255) {
  EquipSlotSaveData slot;
  // The largest component is 0.5, so the value is 0.5 * 255 = 127.5. The saturation is (0.5 -
  // 0.25) / 0.5 = 0.5, which is 127.5 again, and a red tone has hue 0.
  slot.SetColor(engine::Color(0.5f, 0.25f, 0.25f), true);
  EXPECT_NEAR(slot.color_hue, 0.f, 1e-4f);
  EXPECT_NEAR(slot.color_sat, 127.5f, 1e-3f);
  EXPECT_NEAR(slot.color_val, 127.5f, 1e-3f);
  EXPECT_TRUE(slot.user_picked_color);
  engine::Color back = slot.GetColor();
  EXPECT_NEAR(back.r, 0.5f, 1e-5f);
  EXPECT_NEAR(back.g, 0.25f, 1e-5f);
  EXPECT_NEAR(back.b, 0.25f, 1e-5f);
  slot.SetColor(engine::Color(0.f, 0.f, 1.f, 0.3f), false);
  EXPECT_FALSE(slot.user_picked_color);
  EXPECT_EQ(slot.GetColor().a, 1.f) << "alpha is not kept";

  ColorJson saved;
  saved.SetColor(engine::Color(0.f, 1.f, 0.f));
  // Green lies a third of the way round the colour circle, which is 85 on the scale of 255.
  EXPECT_NEAR(saved.color_hue, 255.f / 3.f, 1e-3f);
  EXPECT_NEAR(saved.GetColor().g, 1.f, 1e-5f);
}

// Besides -1, the ids 2, 78 and 178 count as wearing nothing. Zero counts as an item, so a test
// for positive ids would be wrong.
TEST(EquipSlotSaveDataTest, HasItemExcludesNothingAndTheEmptyItems) {
  struct Case {
    int item;
    bool has;
  } cases[] = {{-1, false}, {2, false}, {178, false}, {78, false}, {273, true}, {0, true}, {43, true}};
  for (const Case& c : cases) {
    EquipSlotSaveData slot;
    slot.item_id = c.item;
    EXPECT_EQ(slot.HasItem(), c.has) << c.item;
  }
}

TEST(EquipSlotSaveDataTest, EquipUnequipAndCopy) {
  CosmeticItemData item;
  item.id = 580;
  item.filename = "hair_f_580";
  EquipSlotSaveData slot(10);
  slot.color_hue = 20.f;
  slot.SetEquipItem(item);
  EXPECT_EQ(slot.item_id, 580);
  EXPECT_EQ(slot.item_filename, "hair_f_580");
  // Equipping replaces the id and filename but leaves the slot's colour alone.
  EXPECT_FLOAT_EQ(slot.color_hue, 20.f);
  slot.Unequip();
  EXPECT_EQ(slot.item_id, -1);
  EXPECT_EQ(slot.item_filename, std::string()) << "empty, not null, after unequipping";

  // These two members are set to differ from the source, to show that CopyValue takes over the id
  // and colour but not user_picked_color or version.
  EquipSlotSaveData target;
  target.user_picked_color = true;
  target.version = 2;
  target.CopyValue(slot);
  EXPECT_EQ(target.id, 10);
  EXPECT_FLOAT_EQ(target.color_hue, 20.f);
  EXPECT_TRUE(target.user_picked_color);
  EXPECT_EQ(target.version, 2);
}

// Adds nothing to the base fixture, which supplies the data path, user data and log used by the
// room tests.
class RoomRecordsTest : public datatest::DataTest {};

TEST_F(RoomRecordsTest, ANewRoomHoldsAnEmptyBackgroundSlot) {
  RoomState room(4);
  EXPECT_EQ(room.id, 4);
  ASSERT_EQ(room.equipSlots.size(), 1u);
  EXPECT_EQ(room.equipSlots.Get("50")->item_id, -1);
  EXPECT_EQ(RoomState().id, 0);
  EXPECT_EQ(room.GetScreenshotFilename(), "4.png");
  EXPECT_EQ(room.GetScreenshotPath(), tw().dataPath() / "RoomState" / "4.png");

  // Without its initial slot the room creates both on request, in the order asked for, so "54"
  // comes before "50".
  room.equipSlots.clear();
  room.GetEquipSlot(CosmeticCategories::furniture);
  room.GetEquipSlot(CosmeticCategories::background);
  EXPECT_EQ(Keys(room.equipSlots), (std::vector<std::string>{"54", "50"}));
}

TEST_F(RoomRecordsTest, DecorationsStackInFrontAndBehindEveryDoll) {
  RoomState room(1);
  for (int i = 0; i < 3; ++i) room.AddDecoration(500 + i);
  ShowroomDecorationData& added = room.AddDecoration(510);
  // A new decoration takes the number already present as its order: after 0, 1 and 2 it gets 3.
  EXPECT_EQ(added.order_in_layer, 3);
  // Depth falls by 0.01 per step of order. Decorations count down from 10, so order 3 gives 9.97,
  // while dolls count down from 0, so order 2 gives -0.02.
  EXPECT_FLOAT_EQ(added.GetPosition().z, 9.97f);
  EXPECT_EQ(added.scale, 1.f);
  EXPECT_EQ(added.flip, 1);
  ShowroomCharacterData doll("2");
  doll.order_in_layer = 2;
  doll.SetPosition(1.f, -3.f);
  EXPECT_EQ(doll.GetPosition(), (engine::Vector3{1.f, -3.f, -0.02f}));
  ShowroomDecorationData copy;
  copy.CopyValue(added);
  EXPECT_EQ(copy.item_id, 510);
  EXPECT_EQ(copy.order_in_layer, 3);
}

TEST_F(RoomRecordsTest, TheDefaultRoomIsOneObjectForTheRun) {
  RoomState& first = RoomState::GetDefaultRoom();
  EXPECT_EQ(first.id, -1);
  first.GetEquipSlot(CosmeticCategories::background).item_id = 178;
  // The same address each time means that the background set above is seen by every later caller
  // in the run.
  EXPECT_EQ(&RoomState::GetDefaultRoom(), &first);
  EXPECT_EQ(RoomState::GetDefaultRoom().GetEquipSlot(CosmeticCategories::background).item_id, 178);
  EXPECT_TRUE(User::data().roomStateSaves.empty()) << "never stored";
}

TEST_F(RoomRecordsTest, PlacementsFindTheirDolls) {
  User::data().characterSaves.insert_or_assign("12", CharacterData("12"));
  // The lookup gives the stored record itself, not a copy, so changes made through it reach the
  // user's data.
  EXPECT_EQ(ShowroomCharacterData("12").GetCharacterData(), User::GetCharacter("12"));
  EXPECT_FALSE(ShowroomCharacterData("12").UseFriendData());
  User::DeleteCharacter("12");
  // A placement can outlast its doll. The lookup then gives null and logs an error with the id, so
  // callers have to check the result.
  EXPECT_EQ(ShowroomCharacterData("12").GetCharacterData(), nullptr);
  EXPECT_TRUE(tw().Logged(engine::LogType::Error, "Character 12 does not exist"));
  EXPECT_EQ(ShowroomCharacterData("f_x").GetCharacterData(), nullptr);
}

}  // namespace
