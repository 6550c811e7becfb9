#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "data/const.h"
#include "data/sql_database_wrapper.h"
#include "dolls/character_cosmetic_control.h"
#include "dolls/doll_setup.h"
#include "dolls/doll_skins.h"
#include "dolls/parts_cosmetic_control.h"
#include "engine/core/game_object.h"
#include "engine/skeletal/skeleton.h"
#include "engine/skeletal/skeleton_data.h"
#include "engine/skeletal/skeleton_instance.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "tests/support/dolls/doll_world.h"

namespace doll_test {
namespace {

using C = CosmeticCategories;

// A rig in which every doll item's skin holds one attachment named after the skin, on a
// slot of its category: the merged skin then lists exactly the skins that were asked for.
std::shared_ptr<engine::SkeletonData> MarkedRig() {
  nlohmann::json rig;
  rig["rig"] = 1;
  rig["bones"] = nlohmann::json::array({{{"name", "root"}}});
  rig["slots"] = nlohmann::json::array();
  std::vector<C> categories(Const::AvailableCategoriesInGame.begin(), Const::AvailableCategoriesInGame.end());
  for (C category : categories) rig["slots"].push_back({{"name", CategoryName(category)}, {"bone", "root"}});
  nlohmann::json skins = nlohmann::json::object();
  for (const auto& item : SQLDatabaseWrapper::GetCosmeticItemByCategories(categories)) {
    std::string name = DollSkinName(item);
    skins[name][CategoryName(item.GetItemCategory())][name] = {{"picture", "none"}, {"width", 1}, {"height", 1}};
  }
  rig["skins"] = skins;
  std::string error;
  auto data = engine::SkeletonData::Parse(rig.dump(), "marked", "", &error);
  EXPECT_NE(data, nullptr) << error;
  return data;
}

std::set<std::string> SkinsAskedFor(const engine::SkeletonInstance* rig) {
  std::set<std::string> names;
  if (rig == nullptr || rig->skeleton() == nullptr || rig->skeleton()->skin() == nullptr) return names;
  for (const auto& entry : rig->skeleton()->skin()->Entries()) names.insert(entry.name);
  return names;
}

class DollSkins : public DollWorld {};

TEST_F(DollSkins, ARedrawAsksForExactlyTheSkinsOfTheWornItems) {
  auto marked = MarkedRig();
  ASSERT_NE(marked, nullptr);
  struct Case {
    const char* what;
    std::vector<std::pair<C, int>> wearing;
    std::vector<C> skipped;
    std::set<std::string> skins;
  };
  const Case cases[] = {
      {"a new doll: the base body and the default items",
       {},
       {},
       {"body_base", "hair_f/hair_f_276", "hair_b/hair_b_275", "brows/brows_273", "eyes/eyes_274", "lip/lip_277",
        "tshirt/tshirt_279", "pants/pants_278"}},
      {"a skin item by its file name, decorations by their folder, empty slots not at all",
       {{C::skin, 45}, {C::tshirt, 10}, {C::pants, 11}, {C::dress, 340}, {C::wing, 400}, {C::hat, 7},
        {C::foreheadDeco, 441}, {C::eyesDeco, 451}},
       {},
       {"body_peach", "hair_f/hair_f_276", "hair_b/hair_b_275", "brows/brows_273", "eyes/eyes_274", "lip/lip_277",
        "dress/dress_340", "wing/wing_400", "forehead_deco/forehead_deco_441", "eyes_deco/eyes_deco_451"}},
      {"skipped categories are not drawn, except the skin",
       {{C::wing, 401}, {C::hat, 380}},
       {C::skin, C::wing, C::hair_f},
       {"body_base", "hair_b/hair_b_275", "brows/brows_273", "eyes/eyes_274", "lip/lip_277", "tshirt/tshirt_279",
        "pants/pants_278", "hat/hat_380"}},
      {"an item the catalogue lacks is passed over", {{C::hat, 99999}, {C::shoe, 371}}, {},
       {"body_base", "hair_f/hair_f_276", "hair_b/hair_b_275", "brows/brows_273", "eyes/eyes_274", "lip/lip_277",
        "tshirt/tshirt_279", "pants/pants_278", "shoe/shoe_371"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* doll = dynamic_cast<CharacterCosmeticControl*>(Spawn(DollView::World, DollRig::Single, Wearing(c.wearing)));
    ASSERT_NE(doll, nullptr);
    doll->skeletonAnimation->Initialize(marked);
    for (C category : c.skipped) doll->SkipEquipCategory(category);
    doll->Setup(RecordOf(doll));
    EXPECT_EQ(SkinsAskedFor(doll->Rig()), c.skins);
    EXPECT_EQ(doll->Rig()->skeleton()->skin()->name(), Const::BASE_SKIN());
    doll->GetGameObject()->SetActive(false);
  }
}

TEST_F(DollSkins, ASplitDollShowsWhatTheSingleRigShowsEachPartItsOwn) {
  const std::vector<std::pair<C, int>> outfits[] = {
      {},
      {{C::skin, 50}, {C::tshirt, 301}, {C::skirt, 331}, {C::pants, 11}, {C::wing, 400}, {C::hat, 380},
       {C::purse, 412}, {C::cheeksDeco, 460}},
      {{C::dress, 341}, {C::tshirt, 10}, {C::pants, 11}, {C::coat, 354}, {C::sock, 361}, {C::shoe, 372}},
  };
  for (const auto& outfit : outfits) {
    ICharacterCosmeticControl* single = Spawn(DollView::World, DollRig::Single, Wearing(outfit));
    ICharacterCosmeticControl* split = Spawn(DollView::World, DollRig::Split, Wearing(outfit));
    auto whole = Shown(RigOf(single));
    using Pictures = std::multiset<std::pair<std::string, std::string>>;
    Pictures parts;
    for (PartsCosmeticControl* part : PartsOf(split)) {
      auto shown = Shown(part->Rig());
      for (const auto& [slot, picture] : shown) {
        parts.insert({slot, picture});
        C category = Const::IntToCategory(0);
        for (const auto& [c, id] : outfit) {
          if (picture.rfind(CategoryPath(c) + "/", 0) == 0) category = c;
        }
        if (category != C::none) {
          EXPECT_TRUE(part->CanSupportCategory(category)) << picture << " drawn by " << part->gameObject()->name();
        }
      }
    }
    EXPECT_EQ(parts, Pictures(whole.begin(), whole.end()));
    single->GetGameObject()->SetActive(false);
    split->GetGameObject()->SetActive(false);
  }
}

// Rig slot colours as the doll shows them.
engine::Color SlotColor(const engine::SkeletonInstance* rig, const std::string& slot) {
  for (const engine::Slot& s : rig->skeleton()->slots()) {
    if (s.name() == slot) return s.color;
  }
  ADD_FAILURE() << "no slot " << slot;
  return {};
}

void ExpectColor(engine::Color actual, engine::Color expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, 0.01f) << what;
  EXPECT_NEAR(actual.g, expected.g, 0.01f) << what;
  EXPECT_NEAR(actual.b, expected.b, 0.01f) << what;
}

class DollColours : public DollWorld, public testing::WithParamInterface<DollRig> {
 protected:
  // The rig that draws the category: the single rig, or the part that holds it.
  engine::SkeletonInstance* RigFor(ICharacterCosmeticControl* doll, C category) {
    if (GetParam() == DollRig::Single) return RigOf(doll);
    for (PartsCosmeticControl* part : PartsOf(doll)) {
      if (part->CanSupportCategory(category)) return part->Rig();
    }
    return nullptr;
  }
};

TEST_P(DollColours, SlotColourFirstThenTheItemsTintThenTheRigsOwn) {
  const DollSetup& setup = DollSetup::Get();
  ASSERT_FALSE(setup.bodyColorSlotsNames.empty());
  auto rose = SQLDatabaseWrapper::GetCosmeticItemData(45);
  ASSERT_TRUE(rose && rose->HasCustomColor());
  struct Case {
    const char* what;
    float hue, sat, val;  // the skin slot's saved colour
    bool slotColour;      // the slot's colour shows, else the item's tint
  };
  const Case cases[] = {
      {"a saved colour", 120.f, 200.f, 180.f, true},
      {"hue 0 alone is a colour", 0.f, -1.f, -1.f, true},
      {"all three negative is none: the item's tint", -1.f, -1.f, -1.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CharacterData record = Wearing({{C::skin, 45}});
    EquipSlotSaveData& skin = record.GetEquipSlot(C::skin);
    skin.color_hue = c.hue;
    skin.color_sat = c.sat;
    skin.color_val = c.val;
    engine::Color expected = c.slotColour ? skin.GetColor() : rose->GetColor();
    ICharacterCosmeticControl* doll = Spawn(DollView::World, GetParam(), record);
    for (const auto& slot : setup.bodyColorSlotsNames) ExpectColor(SlotColor(RigFor(doll, C::skin), slot), expected, slot);
    doll->GetGameObject()->SetActive(false);
  }
  // An untinted item without a saved colour keeps the rig's own slot colour.
  CharacterData record = Wearing({{C::hair_f, 580}});
  record.GetEquipSlot(C::hair_f).color_hue = -1.f;
  auto hair = SQLDatabaseWrapper::GetCosmeticItemData(580);
  ICharacterCosmeticControl* doll = Spawn(DollView::World, GetParam(), record);
  ExpectColor(SlotColor(RigFor(doll, C::hair_f), Const::HAIR_F_SLOT), hair->GetColor(), "the hair item's tint");
  ExpectColor(SlotColor(RigFor(doll, C::tshirt), "tshirt_torso"), engine::Color::white(), "clothes are never tinted");
}

TEST_P(DollColours, TheFrontHairsColourAlsoColoursTheBackHairButNotTheOtherWay) {
  ICharacterCosmeticControl* doll = Spawn(DollView::World, GetParam(), Wearing({{C::hair_f, 580}, {C::hair_b, 324}}));
  CharacterData& record = RecordOf(doll);
  const engine::Color red(0.8f, 0.1f, 0.1f, 1.f), blue(0.1f, 0.2f, 0.9f, 1.f);

  doll->OnItemColorPick(record.GetEquipSlot(C::hair_f), red, true);
  ExpectColor(SlotColor(RigFor(doll, C::hair_f), Const::HAIR_F_SLOT), red, "front hair");
  for (const auto& slot : DollSetup::Get().hairBackColorSlotsNames)
    ExpectColor(SlotColor(RigFor(doll, C::hair_b), slot), red, slot);
  EXPECT_TRUE(record.GetEquipSlot(C::hair_b).user_picked_color);
  ExpectColor(record.GetEquipSlot(C::hair_b).GetColor(), red, "stored on the back hair");

  doll->OnItemColorPick(record.GetEquipSlot(C::hair_b), blue, false);
  ExpectColor(SlotColor(RigFor(doll, C::hair_f), Const::HAIR_F_SLOT), red, "front hair unchanged");
  ExpectColor(SlotColor(RigFor(doll, C::hair_b), Const::HAIR_B_SLOT), blue, "back hair");
  ExpectColor(record.GetEquipSlot(C::hair_f).GetColor(), red, "front hair's stored colour unchanged");

  // A redraw shows the stored colours again.
  doll->RefreshEquipItem();
  ExpectColor(SlotColor(RigFor(doll, C::hair_f), Const::HAIR_F_SLOT), red, "front hair after a redraw");
  ExpectColor(SlotColor(RigFor(doll, C::hair_b), Const::HAIR_B_SLOT), blue, "back hair after a redraw");
}

INSTANTIATE_TEST_SUITE_P(, DollColours, testing::Values(DollRig::Single, DollRig::Split),
                         [](const auto& info) { return info.param == DollRig::Single ? "SingleRig" : "SplitDoll"; });

}  // namespace
}  // namespace doll_test
