#include <gtest/gtest.h>

#include "app/localization/localization_content.h"
#include "app/ui_kit.h"
#include "app/view/scene_animation.h"
#include "app/popup/popup_controller.h"
#include "app/view/manager.h"
#include "app/view/manager_object.h"
#include "data/const.h"
#include "dolls/character_cosmetic_control.h"
#include "dolls/multi_character_cosmetic_control.h"
#include "dolls/parts_cosmetic_control.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/dolls/doll_fixture.h"

namespace doll_test {
namespace {

using C = CosmeticCategories;
using Zel::View::Manager;

// The screen the dolls stand on, so that the popup opens over a main screen.
class StageScreen : public Zel::View::Controller {
 public:
  std::string SceneName() const override { return "DressStage"; }
};

class DollResetButton : public DollWorld, public testing::WithParamInterface<DollRig> {
 protected:
  bool EngineSystems() const override { return true; }
  void SetUp() override {
    DollWorld::SetUp();
    RegisterLocalization(tw().world());
    Zel::View::RegisterManagerObjectTemplate(tw().world());
    RegisterPopupScene(tw().world());
    tw().world().RegisterScene("DressStage", [](engine::Scene) {
      engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
      engine::RectTransform* content = UiKit::CreateRect(canvas->transform(), "Content");
      auto* animation = content->gameObject()->AddComponent<Zel::View::SceneDefaultAnimation>();
      animation->m_AnimationType = Zel::View::SceneDefaultAnimation::AnimationType::None;
      auto* controller = canvas->gameObject()->AddComponent<StageScreen>();
      controller->Animation = animation;
      animation->m_Controller = controller;
    });
    Manager::Load("DressStage");
    ASSERT_TRUE(StepUntil([] { return Manager::MainController() != nullptr; }));
    tw().Step(30);
  }
  bool StepUntil(const std::function<bool()>& done, int limit = 240) {
    for (int i = 0; i < limit && !done(); ++i) tw().Step();
    return done();
  }
  static PopupController* Popup() { return dynamic_cast<PopupController*>(Manager::TopController()); }
  bool PopupLoaded() { return tw().world().GetSceneByName(PopupController::POPUP_SCENE_NAME).IsValid(); }
  static void Press(ICharacterCosmeticControl* doll) {
    if (auto* single = dynamic_cast<CharacterCosmeticControl*>(doll)) single->OnResetButton();
    if (auto* split = dynamic_cast<MultiCharacterCosmeticControl*>(doll)) split->OnResetButton();
  }
};

TEST_P(DollResetButton, YesPutsANewDollsOutfitOnAndNoChangesNothing) {
  const std::vector<std::pair<C, int>> outfit = {{C::hair_f, 580}, {C::hair_b, 324}, {C::dress, 340}, {C::tshirt, 10},
                                                 {C::pants, 11},   {C::wing, 400},   {C::hat, 380}};
  ICharacterCosmeticControl* doll = Spawn(DollView::World, GetParam(), Wearing(outfit));
  const auto before = SlotItems(RecordOf(doll));

  Press(doll);
  ASSERT_TRUE(StepUntil([] { return Popup() != nullptr && Popup()->popupData() != nullptr; }));
  EXPECT_EQ(Popup()->popupData()->type, PopupType::YES_NO);
  EXPECT_EQ(Popup()->popupData()->title, "Notice");
  EXPECT_EQ(Popup()->popupData()->text, "Do you want to reset your character to default?");
  tw().Step(30);
  ASSERT_TRUE(tw().Tap("Popup/Canvas/Panel/NoButton"));
  ASSERT_TRUE(StepUntil([&] { return !PopupLoaded(); }));
  EXPECT_EQ(SlotItems(RecordOf(doll)), before) << "cancelling changes nothing";

  Press(doll);
  ASSERT_TRUE(StepUntil([] { return Popup() != nullptr && Popup()->popupData() != nullptr; }));
  tw().Step(30);
  ASSERT_TRUE(tw().Tap("Popup/Canvas/Panel/YesButton"));
  ASSERT_TRUE(StepUntil([&] { return !PopupLoaded(); }));
  // Not a bald, faceless doll: a new doll's default items, the rest empty.
  for (C category : Const::AvailableCategoriesInGame) {
    int expected = Const::DefaultSlotItemID(category) >= 0 ? Const::DefaultSlotItemID(category)
                                                           : Const::EmptySlotItemID(category);
    EXPECT_EQ(ItemIn(RecordOf(doll), category), expected) << CategoryName(category);
  }
  engine::SkeletonInstance* rig = GetParam() == DollRig::Single ? RigOf(doll) : Part(doll, "body")->Rig();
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
