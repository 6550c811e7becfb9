#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/catalogue_enums.h"
#include "data/collection_data.h"
#include "data/const.h"
#include "data/cosmetic_category_data.h"
#include "data/cosmetic_item_data.h"
#include "engine/core/debug.h"
#include "engine/ui/color_picker.h"
#include "tests/support/test_world.h"

namespace {

CosmeticItemData Item(ColorMethod method) {
  CosmeticItemData item;
  item.color_method = method;
  return item;
}

// The rule works by exclusion: -1 and 0 are refused and other numbers pass, even one as odd as -7.
TEST(CosmeticItemDataTest, EveryColourMethodButNotSetAndNoCustomColorIsColourable) {
  struct Case {
    int method;
    bool colourable;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {5, true}, {-7, true}};
  for (const Case& c : cases)
    EXPECT_EQ(Item(static_cast<ColorMethod>(c.method)).IsColorable(), c.colourable) << "method " << c.method;
}

TEST(CosmeticItemDataTest, DefaultTintNeedsOneComponentAboveZero) {
  struct Case {
    float h, s, v;
    // One positive component is enough, whichever it is. Negative values count as no tint, just
    // like zero.
    bool tinted;
  } cases[] = {{0, 0, 0, false}, {0, 0, 1, true}, {1, 0, 0, true}, {0, 255, 0, true}, {-1, -1, -1, false}};
  for (const Case& c : cases) {
    CosmeticItemData item;
    item.color_hue = c.h;
    item.color_sat = c.s;
    item.color_val = c.v;
    EXPECT_EQ(item.HasCustomColor(), c.tinted) << c.h << "," << c.s << "," << c.v;
  }
}

TEST(CosmeticItemDataTest, ColourComesFromHsvOn255) {
  CosmeticItemData item;
  // The components are stored on a scale of 255, so 127.5 stands for one half. Hue 0 with both
  // others at one half is the same colour that DefaultHsvColourIsHsvHalfHalf derives for the
  // constant.
  item.color_hue = 0;
  item.color_sat = 127.5f;
  item.color_val = 127.5f;
  engine::Color color = item.GetColor();
  EXPECT_FLOAT_EQ(color.r, Const::defaultHSVColor.r);
  EXPECT_FLOAT_EQ(color.g, Const::defaultHSVColor.g);
  EXPECT_FLOAT_EQ(color.b, Const::defaultHSVColor.b);
  EXPECT_FLOAT_EQ(color.a, 1.f);
}

TEST(CosmeticItemDataTest, DisplayNameFallsBackToTheFileName) {
  CosmeticItemData item;
  item.filename = "hat_red";
  EXPECT_EQ(item.GetDisplayName(), "hat_red");
  // Set after the first call on purpose: the name is chosen at each call and not remembered,
  // unlike the atlas list.
  item.display_name = "Red hat";
  EXPECT_EQ(item.GetDisplayName(), "Red hat");
}

TEST(CosmeticItemDataTest, EmptySlotNamesBeginWithTheDigitZero) {
  struct Case {
    const char* name;
    // Only the first character decides, so "10_hat" and "hat0" are ordinary names. Empty text and
    // a null pointer are accepted and are not empty slots.
    bool empty;
  } cases[] = {{"0", true}, {"0_hat", true}, {"10_hat", false}, {"hat0", false}, {"", false}, {nullptr, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CosmeticItemData::IsEmptySlot(c.name), c.empty) << (c.name ? c.name : "(null)");
    // Building a std::string from a null pointer is undefined, so the null case goes through the
    // pointer overload alone.
    if (c.name) {
      EXPECT_EQ(CosmeticItemData::IsEmptySlot(std::string(c.name)), c.empty);
      EXPECT_EQ(CosmeticItemData::IsEmptySlot(std::optional<std::string>(c.name)), c.empty);
    }
  }
  EXPECT_FALSE(CosmeticItemData::IsEmptySlot(std::optional<std::string>()));
}

TEST(CosmeticItemDataTest, EmptySlotIdsAreTheEmptyItemsOfTheCategories) {
  // The overload for ids works from a set of numbers, not from a leading zero: 0 itself is not an
  // empty slot, while 25 and 178 are.
  for (int id : {2, 3, 17, 19, 24, 25, 78, 178}) EXPECT_TRUE(CosmeticItemData::IsEmptySlot(id)) << id;
  // 18 is not skirt's empty item; 1134 is a themed background, not an empty slot here.
  for (int id : {-1, 0, 1, 18, 43, 101, 273, 1134}) EXPECT_FALSE(CosmeticItemData::IsEmptySlot(id)) << id;
}

TEST(CosmeticItemDataTest, SpecialIdsAndDressRoomCategories) {
  EXPECT_TRUE(CosmeticItemData::IsMoneyItem(101));
  EXPECT_FALSE(CosmeticItemData::IsMoneyItem(102));
  EXPECT_TRUE(CosmeticItemData::IsDressRoomItem(CosmeticCategories::hairDeco));
  EXPECT_TRUE(CosmeticItemData::IsDressRoomItem(CosmeticCategories::action));
  // Pose is left out although it shares its empty item, 78, with action, which is included.
  EXPECT_FALSE(CosmeticItemData::IsDressRoomItem(CosmeticCategories::pose));
  EXPECT_FALSE(CosmeticItemData::IsDressRoomItem(CosmeticCategories::background));
  EXPECT_FALSE(CosmeticItemData::IsDressRoomItem(CosmeticCategories::scarf));
}

TEST(CosmeticItemDataTest, AtlasNamesAreSplitOnceWithoutRepeats) {
  CosmeticItemData item;
  // Without a path the result is null, not an empty list. That answer is not kept, since the call
  // after the path is set returns a list.
  EXPECT_EQ(item.GetAtlasPaths(), nullptr);
  item.atlas_path = "Quill2/hair,Quill2/face,Quill2/hair";
  const std::vector<std::string>* names = item.GetAtlasPaths();
  ASSERT_NE(names, nullptr);
  // The first appearance fixes the order, and the second "Quill2/hair" is dropped.
  EXPECT_EQ(*names, (std::vector<std::string>{"Quill2/hair", "Quill2/face"}));
  // The list is built at the first call that finds a path, and a later change of atlas_path no
  // longer reaches it. Set the path before asking.
  item.atlas_path = "Quill2/other";
  EXPECT_EQ(item.GetAtlasPaths(), names) << "built once and kept";
  EXPECT_EQ(names->size(), 2u);
}

TEST(CosmeticItemDataTest, PositionTextAndIdentity) {
  CosmeticItemData a;
  a.id = 12;
  a.filename = "bag";
  // Only x and y are kept; the 9 in z is lost.
  a.SetLocalPosition({1.5f, -2.f, 9.f});
  EXPECT_EQ(a.GetLocalPosition(), (engine::Vector2{1.5f, -2.f}));
  EXPECT_EQ(a.ToString(), "12:bag");
  CosmeticItemData b;
  b.id = 12;
  b.filename = "other";
  // Equality looks at the id alone, so differing file names and positions do not matter.
  EXPECT_TRUE(a == b);
  a.SetItemCategory(CosmeticCategories::purse);
  EXPECT_EQ(a.category_id, 41);
  EXPECT_EQ(a.GetItemCategory(), CosmeticCategories::purse);
}

TEST(CosmeticCategoryDataTest, FaceDecorationsGroupUnderFaceDeco) {
  for (CosmeticCategories sub : Const::faceDecoSubcategories)
    EXPECT_EQ(CosmeticCategoryData::GetSuperCategory(sub), CosmeticCategories::face_deco);
  // A category outside the face decorations is its own super category, and that includes none.
  for (CosmeticCategories other : {CosmeticCategories::eyes, CosmeticCategories::lip, CosmeticCategories::hat,
                                   CosmeticCategories::background, CosmeticCategories::none})
    EXPECT_EQ(CosmeticCategoryData::GetSuperCategory(other), other);
}

TEST(CatalogueEnumsTest, CategoryNamesAndKnownValues) {
  EXPECT_EQ(CategoryName(CosmeticCategories::eyesDeco), "eyesDeco");
  EXPECT_EQ(CategoryName(CosmeticCategories::hair_f), "hair_f");
  // A value without a name is written as its number.
  EXPECT_EQ(CategoryName(static_cast<CosmeticCategories>(77)), "77");
  for (int value : {0, 1, 7, 10, 44, 50, 55, 61, 66, 100}) EXPECT_TRUE(IsKnownCategory(value)) << value;
  // The known values have gaps, so a plain range check would fail here: 7 and 10 are known, 8 and
  // 9 between them are not.
  for (int value : {-1, 8, 9, 12, 45, 56, 60, 67, 99, 101}) EXPECT_FALSE(IsKnownCategory(value)) << value;
}

TEST(IncludedItemsTest, BadPiecesAreSkippedWithAWarning) {
  std::vector<std::string> warnings;
  // The warnings are expected, so they are kept off the console. The switch is global and is
  // turned on again at the end.
  engine::Debug::SetConsoleEnabled(false);
  // The callback holds `warnings` by reference. The subscription is declared after the list and
  // therefore destroyed before it.
  auto subscription = engine::Debug::Subscribe([&](const std::string& message, const std::string&, engine::LogType type) {
    if (type == engine::LogType::Warning) warnings.push_back(message);
  });
  EXPECT_EQ(ParseIncludedItems("301,302", "set"), (std::vector<int>{301, 302}));
  EXPECT_EQ(ParseIncludedItems(" 301 , 302 ", "set"), (std::vector<int>{301, 302}));
  EXPECT_TRUE(ParseIncludedItems("", "set").empty());
  EXPECT_TRUE(warnings.empty());
  // Four pieces are dropped with one warning each: "x", the empty one, "12a", and 99999999999,
  // which exceeds an int. A negative number is valid. An empty piece between commas warns, whereas
  // a wholly empty text above does not.
  EXPECT_EQ(ParseIncludedItems("301,x,,12a,99999999999,-4", "CollectionData 6"), (std::vector<int>{301, -4}));
  ASSERT_EQ(warnings.size(), 4u);
  // The message carries the caller's label and the bad piece in quotes, so the faulty row can be
  // found from the log.
  EXPECT_NE(warnings[0].find("CollectionData 6"), std::string::npos);
  EXPECT_NE(warnings[0].find("'x'"), std::string::npos);
  engine::Debug::SetConsoleEnabled(true);
}

TEST(ConstTest, CategoryTablesHoldWhatTheGameExpects) {
  EXPECT_EQ(Const::AvailableCategoriesInGame.size(), 24u);
  EXPECT_EQ(Const::CategoryTabsInGame.size(), 18u);
  EXPECT_EQ(Const::CategoryTabsInGame[14], CosmeticCategories::face_deco);
  EXPECT_EQ(Const::CategoryTabsInGame[15], CosmeticCategories::purse);
  EXPECT_EQ(Const::CategoryTabsInGame[16], CosmeticCategories::wing);
  // -1 means that the category has no such item.
  EXPECT_EQ(Const::EmptySlotItemID(CosmeticCategories::skin), -1) << "a doll always wears a skin";
  EXPECT_EQ(Const::EmptySlotItemID(CosmeticCategories::emotion), -1);
  EXPECT_EQ(Const::EmptySlotItemID(CosmeticCategories::skirt), 25);
  EXPECT_EQ(Const::EmptySlotItemID(CosmeticCategories::action), 78);
  EXPECT_EQ(Const::EmptySlotItemID(CosmeticCategories::pose), 78);
  EXPECT_EQ(Const::EmptySlotItemID(CosmeticCategories::background), 178);
  // The same ids are tshirt_01 and pants_01 in the fixture catalogue of the data tests, so a
  // change here has to be made there too.
  EXPECT_EQ(Const::DefaultSlotItemID(CosmeticCategories::tshirt), 279);
  EXPECT_EQ(Const::DefaultSlotItemID(CosmeticCategories::pants), 278);
  EXPECT_EQ(Const::DefaultSlotItemID(CosmeticCategories::hat), -1);
  EXPECT_EQ(Const::possibleSkinColorWhenRandomize.front(), 43);
  EXPECT_EQ(Const::possibleSkinColorWhenRandomize.back(), 57);
  EXPECT_EQ(Const::IntToCategory(62), CosmeticCategories::eyesDeco);
  EXPECT_EQ(Const::CategoryToInt(CosmeticCategories::currency), 100);
}

TEST(ConstTest, DefaultHsvColourIsHsvHalfHalf) {
  engine::Color expected = engine::HSVToRGB(0.f, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(Const::defaultHSVColor.r, expected.r);
  EXPECT_FLOAT_EQ(Const::defaultHSVColor.g, expected.g);
  EXPECT_FLOAT_EQ(Const::defaultHSVColor.b, expected.b);
}

TEST(ConstTest, MainMusicFollowsTheThemeNameExactly) {
  TestWorld game;
  EXPECT_EQ(Const::BGM_MAIN(), "Baby's Discovery");
  EXPECT_EQ(Const::BgmMainForTheme("halloween"), "SFmusic_halloween_version2");
  EXPECT_EQ(Const::BgmMainForTheme("christmas"), "christmas_theme_sound");
  EXPECT_EQ(Const::BgmMainForTheme("Halloween"), "Baby's Discovery");
  Const::SetCurrentThemeSource([] { return std::string("christmas"); });
  EXPECT_EQ(Const::BGM_MAIN(), "christmas_theme_sound");
  game.Restart();
  EXPECT_EQ(Const::CurrentThemeName(), "default") << "the theme source goes with its world";
}

}  // namespace
