#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/const.h"
#include "data/sql_database_wrapper.h"
#include "dolls/multi_character_cosmetic_control.h"
#include "dolls/parts_cosmetic_control.h"
#include "engine/core/game_object.h"
#include "engine/skeletal/skeleton_instance.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "tests/support/dolls/doll_world.h"

namespace doll_test {
namespace {

using C = CosmeticCategories;

class SplitDoll : public DollWorld {
 protected:
  static bool Loaded(PartsCosmeticControl* part) { return part->initialized() && part->Rig()->skeleton() != nullptr; }
  static engine::SkeletonRenderer* RendererOf(PartsCosmeticControl* part) {
    return part->gameObject()->GetComponent<engine::SkeletonRenderer>();
  }
  static bool ShowsWing(PartsCosmeticControl* wing) {
    for (const auto& [slot, picture] : Shown(wing->Rig())) {
      if (slot == "wing_torso") return true;
    }
    return false;
  }
  void Pick(ICharacterCosmeticControl* doll, int itemId) {
    auto item = SQLDatabaseWrapper::GetCosmeticItemData(itemId);
    ASSERT_TRUE(item) << itemId;
    doll->SetItemDisplay(nullptr, *item);
  }
};

TEST_F(SplitDoll, OnlyThePartsOfWornCategoriesLoadEachOnce) {
  ICharacterCosmeticControl* doll = Spawn(DollView::World, DollRig::Split, Wearing({{C::hat, 380}}));
  PartsCosmeticControl* body = Part(doll, "body");
  PartsCosmeticControl* wing = Part(doll, "wing");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(wing, nullptr);
  EXPECT_TRUE(Loaded(body));
  EXPECT_FALSE(wing->initialized()) << "a doll without wings never loads the wings";
  EXPECT_EQ(RendererOf(wing)->skeleton(), nullptr);
  EXPECT_FALSE(doll->GetEquipItemData(C::wing)) << "an unloaded part answers none";

  const engine::Skeleton* bodySkeleton = body->Rig()->skeleton();
  Pick(doll, 400);
  EXPECT_TRUE(Loaded(wing)) << "picking a wing loads the wing part";
  EXPECT_TRUE(ShowsWing(wing));
  EXPECT_EQ(doll->GetEquipItemData(C::wing)->id, 400);
  const engine::Skeleton* wingSkeleton = wing->Rig()->skeleton();
  Pick(doll, 401);
  Pick(doll, 576);
  doll->Setup(RecordOf(doll));
  EXPECT_EQ(body->Rig()->skeleton(), bodySkeleton) << "loaded once, not again";
  EXPECT_EQ(wing->Rig()->skeleton(), wingSkeleton) << "loaded once, not again";
}

TEST_F(SplitDoll, ASetupWithoutWingsClearsTheWingsOfTheRecordBefore) {
  ICharacterCosmeticControl* doll = Spawn(DollView::World, DollRig::Split, Wearing({{C::wing, 400}}));
  PartsCosmeticControl* wing = Part(doll, "wing");
  ASSERT_TRUE(ShowsWing(wing));
  CharacterData plain = Wearing({{C::hair_f, 577}}, "plain");
  doll->Setup(plain);
  EXPECT_FALSE(ShowsWing(wing)) << "the old wings stay drawn though the record has none";
  EXPECT_EQ(ItemIn(plain, C::wing), 16);
  doll->Setup(RecordOf(doll) = Wearing({{C::wing, 401}}));
  EXPECT_TRUE(ShowsWing(wing));
}

TEST_F(SplitDoll, LayerOrdersAddToTheOrderEachPartWasMadeWith) {
  ICharacterCosmeticControl* doll = Spawn(DollView::World, DollRig::Split, Wearing({}));
  PartsCosmeticControl* wing = Part(doll, "wing");
  PartsCosmeticControl* body = Part(doll, "body");
  EXPECT_EQ(wing->initialOrderInLayer(), 0);
  EXPECT_EQ(body->initialOrderInLayer(), 1);
  doll->SetLayerOrder(5);
  EXPECT_EQ(RendererOf(body)->sortingOrder, 6);
  Pick(doll, 400);  // the wing part loads after the doll was layered
  doll->SetLayerOrder(7);
  EXPECT_EQ(RendererOf(wing)->sortingOrder, 7) << "the wing's own order, not the one it loaded with";
  EXPECT_EQ(RendererOf(body)->sortingOrder, 8);
}

TEST_F(SplitDoll, ListenersHearEveryPartAndTheResetButtonResetsTheRecordOnce) {
  ICharacterCosmeticControl* doll =
      Spawn(DollView::World, DollRig::Split, Wearing({{C::wing, 400}, {C::dress, 340}, {C::hair_f, 580}}));
  std::vector<Equip> equips;
  Listen(doll, equips);
  doll->ResetAllItems();
  EXPECT_EQ(equips.size(), PartsOf(doll).size() * Const::AvailableCategoriesInGame.size())
      << "every part resets every category";

  doll->Setup(RecordOf(doll) = Wearing({{C::wing, 400}, {C::dress, 340}, {C::hair_f, 580}}));
  equips.clear();
  auto* composite = dynamic_cast<MultiCharacterCosmeticControl*>(doll);
  composite->ResetToDefaultItems();
  EXPECT_EQ(equips.size(), Const::AvailableCategoriesInGame.size() + Const::defaultSlotItemIDs.size());
  for (const auto& [category, id] : SlotItems(RecordOf(doll))) {
    int expected = Const::DefaultSlotItemID(category) >= 0 ? Const::DefaultSlotItemID(category)
                                                           : Const::EmptySlotItemID(category);
    EXPECT_EQ(id, expected) << CategoryName(category);
  }
  EXPECT_FALSE(ShowsWing(Part(doll, "wing"))) << "every loaded part redraws";
}

TEST_F(SplitDoll, AnUnloadedPartTintsPosesAndReactsToNothing) {
  ICharacterCosmeticControl* doll = Spawn(DollView::World, DollRig::Split, Wearing({}));
  PartsCosmeticControl* wing = Part(doll, "wing");
  doll->TintColor(engine::Color(0.5f, 0.5f, 0.5f, 1.f));
  doll->SetDefaultPoseInstantly();
  wing->PlayAnim(std::string("action_wave"));
  EXPECT_FALSE(wing->initialized());
  EXPECT_EQ(RendererOf(wing)->color, engine::Color::white());
  EXPECT_NEAR(RendererOf(Part(doll, "body"))->color.r, 0.5f, 1e-4f);
}

TEST_F(SplitDoll, TheCompositeRefusesToEquipOrRedrawItself) {
  ICharacterCosmeticControl* doll = Spawn(DollView::World, DollRig::Split, Wearing({}));
  tw().ClearLogs();
  auto hat = SQLDatabaseWrapper::GetCosmeticItemData(380);
  doll->EquipItem(C::hat, &*hat, nullptr, false);
  doll->UpdateSkin();
  EXPECT_TRUE(tw().Logged(engine::LogType::Error, "MultiCharacterCosmeticControl.EquipItem is not supported"));
  EXPECT_TRUE(tw().Logged(engine::LogType::Error, "MultiCharacterCosmeticControl.UpdateSkin is not supported"));
  EXPECT_EQ(ItemIn(RecordOf(doll), C::hat), 7);
}

}  // namespace
}  // namespace doll_test
