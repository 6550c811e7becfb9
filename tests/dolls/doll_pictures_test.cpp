#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/sql_database_wrapper.h"
#include "dolls/character_anim_control.h"
#include "dolls/parts_cosmetic_control.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/skeletal/animation_state.h"
#include "engine/skeletal/skeleton_instance.h"
#include "tests/support/dolls/doll_world.h"
#include "tests/support/picture_checks.h"

namespace doll_test {
namespace {

using C = CosmeticCategories;

// 540 × 960 with the doll's feet near the bottom, one art pixel to 0.74 screen pixels: a
// world doll at (0, -6) under 13 units of view, a canvas doll sized and placed to match on
// the 1080 × 1920 canvas (drawn at half size).
using picture::Region;
constexpr Region kDoll{150, 40, 240, 890};       // the whole doll, world or canvas
constexpr Region kTorso{235, 420, 70, 80};       // between the shoulders and the waist
constexpr Region kBesideTorso{60, 470, 50, 130};  // left of the arm, where only wings reach
constexpr int Area(Region r) { return r.width * r.height; }

const std::vector<std::pair<C, int>> kParty = {{C::skin, 47}, {C::hair_f, 581}, {C::hair_b, 325}, {C::eyes, 532},
                                               {C::tshirt, 302}, {C::skirt, 331}, {C::pants, 11}, {C::sock, 362},
                                               {C::shoe, 376}, {C::wing, 400}, {C::eyesDeco, 451}};
const std::vector<std::pair<C, int>> kSundress = {{C::skin, 45}, {C::hair_f, 576}, {C::hair_b, 325}, {C::dress, 340},
                                                  {C::tshirt, 10}, {C::pants, 11}, {C::shoe, 371}, {C::hairDeco, 490}};

class DollPictures : public DollWorld {
 protected:
  bool Pictures() const override { return true; }

  // The outfit with one hair colour for the front and the back hair, as the picker gives.
  static CharacterData Styled(const std::vector<std::pair<C, int>>& outfit) {
    CharacterData record = Wearing(outfit);
    const engine::Color hair = &outfit == &kParty ? engine::Color(0.55f, 0.45f, 0.95f, 1.f)
                                                  : engine::Color(0.62f, 0.4f, 0.26f, 1.f);
    record.GetEquipSlot(C::hair_f).SetColor(hair, true);
    record.GetEquipSlot(C::hair_b).SetColor(hair, true);
    return record;
  }
  ICharacterCosmeticControl* Place(DollView view, DollRig rig, const std::vector<std::pair<C, int>>& outfit) {
    // Canvas units for one rig pixel, so that the canvas doll shows as large as the world's.
    constexpr float kCanvasScale = 960.f / 13.f / 100.f * 1920.f / 960.f;
    if (view == DollView::World) return Spawn(view, rig, Styled(outfit), {0.f, -6.f, 0.f});
    return Spawn(view, rig, Styled(outfit), {0.f, -6.f / 13.f * 1920.f, 0.f}, kCanvasScale);
  }
  // The setup pose, held: two pictures of one doll then differ only by what it wears.
  static void Still(ICharacterCosmeticControl* doll) {
    doll->SetDefaultPoseInstantly();
    std::vector<engine::SkeletonInstance*> rigs;
    if (engine::SkeletonInstance* rig = RigOf(doll)) rigs.push_back(rig);
    for (PartsCosmeticControl* part : PartsOf(doll)) {
      if (part->Rig() != nullptr) rigs.push_back(part->Rig());
    }
    for (engine::SkeletonInstance* rig : rigs) {
      if (auto* state = rig->animationState()) state->SetEmptyAnimation(0, 0.f);
      rig->timeScale = 0.f;
    }
  }
  std::shared_ptr<engine::Texture2D> Picture(const std::string& name) {
    auto screen = Frame();
    EXPECT_NE(screen, nullptr);
    if (screen) {
      EXPECT_FALSE(TestWorld::SavePng(*screen, name).empty());
    }
    return screen;
  }
};

TEST_F(DollPictures, EveryDollIsDrawnAndTwoOutfitsDifferOnTheTorso) {
  const struct {
    DollView view;
    DollRig rig;
    const char* name;
  } dolls[] = {
      {DollView::World, DollRig::Single, "world_single"},
      {DollView::World, DollRig::Split, "world_split"},
      {DollView::Canvas, DollRig::Single, "canvas_single"},
      {DollView::Canvas, DollRig::Split, "canvas_split"},
  };
  auto empty = Frame();  // the stage without a doll
  for (const auto& d : dolls) {
    SCOPED_TRACE(d.name);
    ICharacterCosmeticControl* doll = Place(d.view, d.rig, kParty);
    Still(doll);
    auto party = Picture(std::string("doll_") + d.name + "_party");
    EXPECT_TRUE(picture::Differ(*empty, *party, kDoll, Area(kDoll) / 4)) << "the doll's area is drawn";
    EXPECT_TRUE(picture::Differ(*empty, *party, kTorso, Area(kTorso) * 9 / 10)) << "the probe looks at the doll";
    EXPECT_TRUE(picture::Differ(*empty, *party, kBesideTorso, Area(kBesideTorso) / 8)) << "the wings show";

    doll->Setup(RecordOf(doll) = Styled(kSundress));
    Still(doll);
    auto sundress = Picture(std::string("doll_") + d.name + "_sundress");
    EXPECT_TRUE(picture::Differ(*party, *sundress, kTorso, Area(kTorso) / 2)) << "another outfit, another torso";
    EXPECT_TRUE(picture::Same(*empty, *sundress, kBesideTorso)) << "no wing pixels are left";

    // The same as a doll that never wore wings.
    doll->GetGameObject()->SetActive(false);
    ICharacterCosmeticControl* fresh = Place(d.view, d.rig, kSundress);
    Still(fresh);
    EXPECT_TRUE(picture::Same(*sundress, *Frame(), kDoll));
    fresh->GetGameObject()->SetActive(false);
  }
}

TEST_F(DollPictures, ASplitDollDrawsWhatTheSingleRigDraws) {
  for (const auto* outfit : {&kParty, &kSundress}) {
    ICharacterCosmeticControl* single = Place(DollView::World, DollRig::Single, *outfit);
    Still(single);
    auto one = Frame();
    single->GetGameObject()->SetActive(false);
    ICharacterCosmeticControl* split = Place(DollView::World, DollRig::Split, *outfit);
    Still(split);
    auto two = Frame();
    split->GetGameObject()->SetActive(false);
    EXPECT_TRUE(picture::Same(*one, *two, kDoll)) << "the parts layer as the whole rig does";
  }
}

TEST_F(DollPictures, PosesFreezeWhereTheirActionIsAtTheirTime) {
  const struct {
    int pose;
    const char* name;
  } poses[] = {{544, "hop"}, {548, "twirl"}};
  for (DollView view : {DollView::World, DollView::Canvas}) {
    for (const auto& p : poses) {
      ICharacterCosmeticControl* doll = Place(view, DollRig::Split, kParty);
      Still(doll);
      auto standing = Frame();
      doll->SetItemDisplay(nullptr, *SQLDatabaseWrapper::GetCosmeticItemData(p.pose));
      tw().StepSeconds(1.2);
      auto posed = Picture(std::string("doll_pose_") + p.name + (view == DollView::World ? "_world" : "_canvas"));
      tw().StepSeconds(0.5);
      auto later = Frame();
      EXPECT_TRUE(picture::Differ(*standing, *posed, kDoll, 3000)) << p.name << ": the pose shows";
      EXPECT_TRUE(picture::Same(*posed, *later, kDoll, 0)) << p.name << ": and stays";
      doll->GetGameObject()->SetActive(false);
    }
  }
}

}  // namespace
}  // namespace doll_test
