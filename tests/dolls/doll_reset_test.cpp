#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/popup/popup_controller.h"
#include "data/const.h"
#include "dolls/character_cosmetic_control.h"
#include "dolls/doll_factory.h"
#include "dolls/multi_character_cosmetic_control.h"
#include "dolls/parts_cosmetic_control.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "tests/support/dolls/doll_world.h"
#include "tests/support/screens/screen_test.h"

namespace doll_test {
namespace {

using C = CosmeticCategories;

class DollResetButton : public ScreenTest, public testing::WithParamInterface<DollRig> {
 protected:
  void RegisterScreens(engine::World& world) override { RegisterDollTemplates(world.resources()); }

  ICharacterCosmeticControl* Spawn(CharacterData& record) {
    auto* doll = CreateDoll(DollView::World, GetParam(), nullptr)->GetComponent<ICharacterCosmeticControl>();
    doll->Setup(record);
    return doll;
  }
  // Presses the doll's reset button and answers the question with `button`.
  void Reset(ICharacterCosmeticControl* doll, const char* button) {
    if (auto* single = dynamic_cast<CharacterCosmeticControl*>(doll)) single->OnResetButton();
    if (auto* split = dynamic_cast<MultiCharacterCosmeticControl*>(doll)) split->OnResetButton();
    ASSERT_TRUE(StepUntil([this] { return Top<PopupController>() != nullptr; }));
    ASSERT_TRUE(Settle());
    const PopupData* question = Top<PopupController>()->popupData();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->type, PopupType::YES_NO);
    EXPECT_EQ(question->title, "Notice");
    EXPECT_EQ(question->text, "Do you want to reset your character to default?");
    ASSERT_TRUE(Tap(std::string("Popup/Canvas/Panel/") + button));
    ASSERT_TRUE(Settle());
  }
};

TEST_P(DollResetButton, YesPutsANewDollsOutfitOnAndNoChangesNothing) {
  CharacterData record = Wearing({{C::hair_f, 580}, {C::hair_b, 324}, {C::dress, 340}, {C::tshirt, 10},
                                  {C::pants, 11}, {C::wing, 400}, {C::hat, 380}});
  ICharacterCosmeticControl* doll = Spawn(record);
  const auto before = SlotItems(record);

  Reset(doll, "NoButton");
  EXPECT_EQ(SlotItems(record), before) << "cancelling changes nothing";
  Reset(doll, "YesButton");
  EXPECT_EQ(EventCount("DressRoom_Btn_Reset_Click"), 2);

  // Not a bald, faceless doll: a new doll's default items, the rest empty.
  for (C category : Const::AvailableCategoriesInGame) {
    int expected = Const::DefaultSlotItemID(category) >= 0 ? Const::DefaultSlotItemID(category)
                                                           : Const::EmptySlotItemID(category);
    EXPECT_EQ(ItemIn(record, category), expected) << CategoryName(category);
  }
  engine::SkeletonInstance* rig =
      GetParam() == DollRig::Single ? RigOf(doll) : Part(doll, "body")->Rig();
  bool hair = false, brows = false, dress = false;
  for (const auto& [slot, picture] : Shown(rig)) {
    hair |= picture.find("hair_f/hair_f_276/") == 0;
    brows |= picture.find("brows/brows_273/") == 0;
    dress |= picture.find("dress/") == 0;
  }
  EXPECT_TRUE(hair && brows) << "the default hair and brows are drawn";
  EXPECT_FALSE(dress);
  if (GetParam() == DollRig::Split) {
    EXPECT_TRUE(Shown(Part(doll, "wing")->Rig()).empty()) << "the wings went";
  }
}

INSTANTIATE_TEST_SUITE_P(, DollResetButton, testing::Values(DollRig::Single, DollRig::Split),
                         [](const auto& info) { return info.param == DollRig::Single ? "SingleRig" : "SplitDoll"; });

}  // namespace
}  // namespace doll_test
