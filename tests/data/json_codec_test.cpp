/*
 * Checks how JsonCodec turns saved records into text and back: the exact text it writes, and how
 * it reads missing, null, misplaced, wrongly shaped and malformed input. SmallUserData and kGolden
 * form a pair, as the record built by the first must be written as exactly the second, and the
 * read and tree tests start from the same pair. The fixture collects warnings, which lets a test
 * tell a member skipped quietly from one that was reported. Malformed text makes a read fail as a
 * whole, while a single unsuitable member costs only that member.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/json_codec.h"
#include "data/notice_badge_save.h"
#include "data/user_data.h"
#include "engine/core/debug.h"

namespace {

// Every kind of member: maps in insertion order and sorted by text, lists, a null record, a
// null and an empty text, floats integral and not, -1, set and unset date-times.
UserData SmallUserData() {
  UserData u;
  CharacterData doll("7");
  // Drops the eight default slots, so the text holds just the two added below, in the order they
  // are added.
  doll.equipSlots.clear();
  EquipSlotSaveData& skin = doll.GetEquipSlot(CosmeticCategories::skin);
  skin.item_id = 43;
  skin.item_filename = "skin_01";
  EquipSlotSaveData& hat = doll.GetEquipSlot(CosmeticCategories::hat);
  // Unequipping leaves an empty filename, not a null one. The golden text therefore has "" here
  // and null for the untouched background slot of room 2.
  hat.Unequip();
  hat.color_hue = 0.f;
  hat.color_sat = 127.5f;
  hat.color_val = 255.f;
  hat.user_picked_color = true;
  u.characterSaves.insert_or_assign("7", doll);
  u.totalCharactersCreated = 8;
  ShowroomCharacterData& placement = u.charactersInShowroom.emplace_back("7");
  placement.position_x = 0.5f;
  placement.rotation = -12.25f;
  placement.flip = -1;
  u.currentShowroomStateId = 10;
  u.totalRoomsCreated = 11;
  // Added before "10" but written after it, because this map sorts its keys as text and '1' comes
  // before '2'.
  u.roomStateSaves.emplace("2", RoomState(2));
  RoomState room(10);
  ShowroomDecorationData& cat = room.AddDecoration(501);
  // 0.1f has no exact binary form, so once widened to a double it is written as
  // 0.10000000149011612.
  cat.position_x = 0.1f;
  cat.scale = 2.f;
  room.GetEquipSlot(CosmeticCategories::background).item_id = 302;
  room.GetEquipSlot(CosmeticCategories::background).item_filename = "garden_bg";
  u.roomStateSaves.emplace("10", room);
  // Added before "103" and written before it too, since this map keeps the order of insertion.
  u.itemsOwned.insert_or_assign("301", 1);
  u.itemsOwned.insert_or_assign("103", 3);
  u.freshItemsNotice = {301};
  u.collectionUnlockCount.insert_or_assign("3", 2);
  u.totalDailyRewardReceived = 2;
  // Written with the month first and with the time even at midnight, as 03/15/2026 00:00:00.
  u.nextDailyRewardTime = engine::DateTime(2026, 3, 15);
  ColorJson color;
  color.color_sat = 255.f;
  color.color_hue = 0.f;
  color.color_val = 127.5f;
  u.savedColors = {color};
  u.candyOwned = 5;
  u.nextDailyMissionTime = engine::DateTime(2026, 3, 14, 23, 5, 9);
  u.friendsOwned = {7};
  return u;
}

// The comparison covers the whole text, so the order of members counts as much as their values.
// Members that SmallUserData leaves alone show the defaults of a new record, such as moneyOwned
// 150 and freeWishOwned 1. A new saved member, a changed default or a different order therefore
// needs an edit here as well, and three tests depend on it.
const std::string kGolden =
    R"({"characterSaves":{"7":{"id":"7","displayName":null,"equipSlots":{)"
    R"("1":{"id":1,"item_id":43,"item_filename":"skin_01","color_sat":-1.0,"color_hue":-1.0,"color_val":-1.0,"version":3,"user_picked_color":false},)"
    R"("7":{"id":7,"item_id":-1,"item_filename":"","color_sat":127.5,"color_hue":0.0,"color_val":255.0,"version":3,"user_picked_color":true}}}},)"
    R"("totalCharactersCreated":8,)"
    R"("charactersInShowroom":[{"characterDataId":"7","position_x":0.5,"position_y":1.0,"rotation":-12.25,"scale":1.0,"flip":-1,"order_in_layer":0}],)"
    R"("showroomState":null,"currentShowroomStateId":10,"totalRoomsCreated":11,)"
    R"("roomStateSaves":{)"
    R"("10":{"id":10,"charactersInScene":[],"decorationsInScene":[{"item_id":501,"position_x":0.10000000149011612,"position_y":0.0,"rotation":0.0,"scale":2.0,"flip":1,"order_in_layer":0}],)"
    R"("equipSlots":{"50":{"id":50,"item_id":302,"item_filename":"garden_bg","color_sat":-1.0,"color_hue":-1.0,"color_val":-1.0,"version":3,"user_picked_color":false}}},)"
    R"("2":{"id":2,"charactersInScene":[],"decorationsInScene":[],)"
    R"("equipSlots":{"50":{"id":50,"item_id":-1,"item_filename":null,"color_sat":-1.0,"color_hue":-1.0,"color_val":-1.0,"version":3,"user_picked_color":false}}}},)"
    R"("itemsOwned":{"301":1,"103":3},"freshItemsNotice":[301],"collectionUnlockCount":{"3":2},)"
    R"("wishAdRewardWatched":0,"freeWishOwned":1,"timeGiveNextFreeWish":null,"totalDailyRewardReceived":2,)"
    R"("nextDailyRewardTime":"03/15/2026 00:00:00","nextDailyRewardShowTime":null,)"
    R"("savedColors":[{"color_sat":255.0,"color_hue":0.0,"color_val":127.5}],)"
    R"("fallingGiftOpened":0,"moneyOwned":150,"candyOwned":5,"totalGachaRollNotRare":0,"totalGachaRolled":0,)"
    R"("nextDailyMissionTime":"03/14/2026 23:05:09","friendsOwned":[7],"friendAffectionLevel":0,"currentFriendLevelExp":0})";

// Silences the console and collects messages of type Warning, ignoring the other types. The
// console switch is shared by the whole process, so TearDown has to turn it back on for tests that
// run later.
class QuietLog : public testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    m_subscription = engine::Debug::Subscribe([this](const std::string& message, const std::string&, engine::LogType type) {
      if (type == engine::LogType::Warning) warnings.push_back(message);
    });
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }
  std::vector<std::string> warnings;

 private:
  // Declared after warnings and therefore destroyed before it, which matters because the callback
  // behind it appends to that list.
  engine::LogSubscription m_subscription;
};

using JsonCodecTest = QuietLog;

TEST_F(JsonCodecTest, GoldenTextOfASmallSavedState) {
  EXPECT_EQ(JsonCodec::Write(SmallUserData()), kGolden);
}

// An equal text after a read and a write shows that nothing is lost on the way: both kinds of map
// order, null against empty texts, and unset date-times. The checks after it look at the record
// itself, so that two errors cancelling each other out would still be noticed.
TEST_F(JsonCodecTest, ReadingTheGoldenTextAndWritingItBackGivesTheSameText) {
  UserData read;
  ASSERT_TRUE(JsonCodec::Read(kGolden, read));
  EXPECT_EQ(JsonCodec::Write(read), kGolden);
  EXPECT_TRUE(warnings.empty());
  const CharacterData* doll = read.characterSaves.Get("7");
  ASSERT_NE(doll, nullptr);
  EXPECT_FALSE(doll->displayName.has_value());
  EXPECT_EQ(doll->equipSlots.size(), 2u) << "stored slots replace the default ones as a whole";
  EXPECT_TRUE(doll->FindEquipSlot(CosmeticCategories::hat)->user_picked_color);
  // Key "10" comes first in memory as well, not just in the written text.
  EXPECT_EQ(read.roomStateSaves.begin()->first, "10");
  EXPECT_FALSE(read.roomStateSaves.at("2").equipSlots.Get("50")->item_filename.has_value());
  EXPECT_EQ(*read.nextDailyMissionTime, engine::DateTime(2026, 3, 14, 23, 5, 9));
  EXPECT_FALSE(read.showroomState.has_value());
}

TEST_F(JsonCodecTest, MissingMembersKeepTheValuesOfANewRecord) {
  UserData read;
  // The unknown member holds an object of its own, so the reader has to pass over a nested value,
  // not just a simple one.
  ASSERT_TRUE(JsonCodec::Read(R"({"candyOwned":9,"somethingNew":{"a":1}})", read));
  EXPECT_EQ(read.moneyOwned, 150);
  EXPECT_EQ(read.freeWishOwned, 1);
  EXPECT_EQ(read.candyOwned, 9);
  EXPECT_FALSE(read.nextDailyRewardTime.has_value());
  EXPECT_TRUE(warnings.empty()) << "unknown members are skipped quietly";

  CharacterData doll;
  ASSERT_TRUE(JsonCodec::Read(R"({"id":"3"})", doll));
  // Compare the golden text, where two stored slots replace all eight. The defaults survive only
  // if equipSlots is absent altogether.
  EXPECT_EQ(doll.equipSlots.size(), 8u) << "a doll without stored slots keeps the default ones";
  EquipSlotSaveData slot;
  ASSERT_TRUE(JsonCodec::Read(R"({"item_id":12})", slot));
  EXPECT_EQ(slot.version, 3);
  EXPECT_FLOAT_EQ(slot.color_hue, -1.f);
}

// The codec writes members in a fixed order, but reading must not rely on it: here version comes
// first and id third.
TEST_F(JsonCodecTest, MembersOutOfOrderAreStillFound) {
  EquipSlotSaveData slot;
  ASSERT_TRUE(JsonCodec::Read(R"({"version":2,"user_picked_color":true,"id":4,"item_id":277})", slot));
  EXPECT_EQ(slot.id, 4);
  EXPECT_EQ(slot.item_id, 277);
  EXPECT_EQ(slot.version, 2);
  EXPECT_TRUE(slot.user_picked_color);
}

TEST_F(JsonCodecTest, NullMapsAndListsReadAsEmpty) {
  UserData read;
  // Filled beforehand, so the check below shows that null empties a list and does not merely leave
  // it as it was.
  read.friendsOwned = {1};
  ASSERT_TRUE(JsonCodec::Read(
      R"({"characterSaves":null,"roomStateSaves":null,"itemsOwned":null,"friendsOwned":null,"savedColors":null,"charactersInShowroom":null})",
      read));
  EXPECT_TRUE(read.characterSaves.empty());
  EXPECT_TRUE(read.roomStateSaves.empty());
  EXPECT_TRUE(read.itemsOwned.empty());
  EXPECT_TRUE(read.friendsOwned.empty());
  EXPECT_TRUE(read.savedColors.empty());
  EXPECT_TRUE(read.charactersInShowroom.empty());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(JsonCodecTest, MembersOfTheWrongShapeAreSkippedWithAWarning) {
  UserData read;
  // The read still succeeds, because a member of the wrong shape costs only that member and not
  // the record.
  ASSERT_TRUE(JsonCodec::Read(
      R"({"moneyOwned":"lots","candyOwned":1.5,"freeWishOwned":99999999999,"itemsOwned":{"301":1,"302":"x"},)"
      R"("friendsOwned":[1,"two",3],"nextDailyRewardTime":"2026-03-14","characterSaves":{"1":5},"totalRoomsCreated":4.0})",
      read, "USER_DATA"));
  EXPECT_EQ(read.moneyOwned, 150);
  // 1.5 is refused, not rounded, so the default of 0 stays.
  EXPECT_EQ(read.candyOwned, 0);
  // 99999999999 is above 2147483647, the largest 32-bit integer. It is skipped instead of being
  // cut down to fit.
  EXPECT_EQ(read.freeWishOwned, 1);
  EXPECT_EQ(read.totalRoomsCreated, 4) << "an integral number is an integer";
  // Inside maps and lists only the unsuitable element is dropped: "302" goes and "301" stays, and
  // [1,"two",3] becomes {1, 3}.
  EXPECT_EQ(read.itemsOwned.size(), 1u);
  EXPECT_EQ(read.friendsOwned, (std::vector<int>{1, 3}));
  // The text has the year first, while date-times are stored as month/day/year with a time.
  EXPECT_FALSE(read.nextDailyRewardTime.has_value());
  EXPECT_TRUE(read.characterSaves.empty());
  // One warning each for moneyOwned, candyOwned, freeWishOwned, itemsOwned["302"],
  // friendsOwned[1], nextDailyRewardTime and characterSaves["1"]. The number 4.0 is accepted and
  // adds none.
  EXPECT_EQ(warnings.size(), 7u);
  auto warned = [&](const std::string& part) {
    for (const auto& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  };
  // The name passed as the third argument of Read starts the path in each message. List elements
  // are named by their position in the text, so "two" is number 1.
  EXPECT_TRUE(warned("USER_DATA.moneyOwned holds a text"));
  EXPECT_TRUE(warned("USER_DATA.itemsOwned[\"302\"]"));
  EXPECT_TRUE(warned("USER_DATA.friendsOwned[1]"));
}

TEST_F(JsonCodecTest, TextThatIsNoObjectIsNotRead) {
  // Some of these are valid JSON but not objects, such as null, [] and 42. Others break the
  // grammar with a trailing comma, a second value, a leading zero, an unknown escape, half a
  // surrogate pair or single quotes. Several faults sit in the unknown member "a", so a member
  // that will be skipped must still be well formed.
  for (const char* text : {"", "{", "null", "[]", "42", "\"x\"", "{\"moneyOwned\":1,}", "{\"moneyOwned\":1} {}",
                           "{\"moneyOwned\":01}", "{\"moneyOwned\":1 \"candyOwned\":2}", "{\"a\":\"\\q\"}",
                           "{\"a\":\"\\ud800\"}", "{\"a\":[1,]}", "{\"a\":tru}", "{'a':1}"}) {
    UserData read;
    // A marker value no text contains. {"moneyOwned":1,} starts with a good member, yet the record
    // must keep 77, so nothing may be stored from a text that fails further on.
    read.moneyOwned = 77;
    EXPECT_FALSE(JsonCodec::Read(text, read)) << text;
    EXPECT_EQ(read.moneyOwned, 77);
  }
}

TEST_F(JsonCodecTest, StrayBytesInATextAreKeptRatherThanLosingTheRecord) {
  CharacterData doll;
  // The byte 0xff cannot occur in UTF-8. The literal is split after it because a hex escape takes
  // in every hex digit that follows, and 'a' is one.
  ASSERT_TRUE(JsonCodec::Read("{\"id\":\"1\",\"displayName\":\"Mi\xff" "a\"}", doll));
  EXPECT_EQ(doll.displayName, "Mi\xff" "a");
  EXPECT_NE(JsonCodec::Write(doll).find("Mi\xff" "a"), std::string::npos);
}

TEST_F(JsonCodecTest, EscapesAndDeepUnknownMembersAreRead) {
  CharacterData doll;
  // The unknown member contains the text "\"}", whose escaped quote and brace must not be taken
  // for the end of anything.
  ASSERT_TRUE(JsonCodec::Read(
      R"({"extra":{"a":[1,{"b":[true,false,null,-2.5e-3,"\"}"]}]},"displayName":"\u00e9\ud83d\ude00\n","id":"4"})", doll));
  EXPECT_EQ(doll.displayName, "\xc3\xa9\xf0\x9f\x98\x80\n");
  EXPECT_EQ(doll.id, "4");
}

TEST_F(JsonCodecTest, TreesGoThroughTheSameText) {
  // Building a tree and dumping it must give the same text as writing directly, and decoding a
  // tree must give the same record as reading text.
  const UserData data = SmallUserData();
  Json tree = JsonCodec::ToJson(data);
  EXPECT_EQ(JsonCodec::Dump(tree), kGolden);
  UserData back;
  ASSERT_TRUE(JsonCodec::Decode(tree, back));
  EXPECT_EQ(JsonCodec::Write(back), kGolden);
}

TEST_F(JsonCodecTest, FloatsAreWidenedAndWrittenShortest) {
  // The float is widened to a double, and the shortest digits that identify that double are
  // written. Plain notation holds for 0.0001f and 1e15f, while 1e-5f and 4e15f take an exponent
  // with a sign and at least two digits. Whole numbers keep ".0", and infinity becomes a quoted
  // text.
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {-1.f, "-1.0"},       {0.f, "0.0"},       {-0.f, "-0.0"},     {0.5f, "0.5"},
      {127.5f, "127.5"},    {255.f, "255.0"},   {0.1f, "0.10000000149011612"},
      {1e20f, "1.0000000200408773E+20"},        {16777216.f, "16777216.0"},
      {1e-5f, "9.999999747378752E-06"},         {0.0001f, "0.00009999999747378752"},
      {0.015625f, "0.015625"},                  {123456.5f, "123456.5"},
      {-2.5e-3f, "-0.0024999999441206455"},     {1e15f, "999999986991104.0"},
      {4e15f, "3.999999947964416E+15"},
      {std::numeric_limits<float>::infinity(), "\"Infinity\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonCodec::Write(c.value), c.text);
    EXPECT_EQ(JsonCodec::Dump(Json(static_cast<double>(c.value))), c.text);
    // 123 is not among the cases, so a read that leaves the variable alone cannot pass.
    float back = 123.f;
    ASSERT_TRUE(JsonCodec::ReadValue(c.text, back)) << c.text;
    // 0.0 and -0.0 compare equal, so a lost sign would show only in the text comparison above.
    EXPECT_EQ(back, c.value) << c.text;
  }
  // Kept out of the table because NaN is unequal even to itself, and the comparison after reading
  // back would fail.
  EXPECT_EQ(JsonCodec::Write(std::nanf("")), "\"NaN\"");
}

TEST_F(JsonCodecTest, TextsAreEscaped) {
  std::optional<std::string> name = std::string("Ana \"Bee\"\\\n\t\x01 ÿ");
  EXPECT_EQ(JsonCodec::Write(name), R"("Ana \"Bee\"\\\n\t\u0001 ÿ")");
  std::optional<std::string> back;
  ASSERT_TRUE(JsonCodec::ReadValue(JsonCodec::Write(name), back));
  EXPECT_EQ(back, name);
}

TEST_F(JsonCodecTest, NoticeRecordsUseTheSameRules) {
  NoticeBadgeSaveData notices;
  NoticeBadgeItemData notice;
  notice.id = "mission_reward";
  notice.groupId = "missions";
  notice.state = NoticeBadgeItemData::State::Seen;
  notices.notices.insert_or_assign(notice.id, notice);
  const std::string text = JsonCodec::Write(notices);
  // The state is written as a number, with Seen as 1.
  EXPECT_EQ(text, R"({"notices":{"mission_reward":{"id":"mission_reward","groupId":"missions","state":1}}})");
  NoticeBadgeSaveData back;
  ASSERT_TRUE(JsonCodec::Read(text, back));
  EXPECT_EQ(back.notices.Get("mission_reward")->state, NoticeBadgeItemData::State::Seen);
}

}  // namespace
