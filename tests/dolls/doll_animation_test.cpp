#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/cache_data.h"
#include "data/sql_database_wrapper.h"
#include "dolls/character_anim_control.h"
#include "dolls/parts_cosmetic_control.h"
#include "engine/core/game_object.h"
#include "engine/skeletal/animation_state.h"
#include "engine/skeletal/skeleton_instance.h"
#include "tests/support/dolls/doll_world.h"

namespace doll_test {
namespace {

using C = CosmeticCategories;

constexpr float kFrame = 1.f / 60.f;

class DollAnimation : public DollWorld {
 protected:
  void Pick(ICharacterCosmeticControl* doll, int itemId) {
    auto item = SQLDatabaseWrapper::GetCosmeticItemData(itemId);
    ASSERT_TRUE(item) << itemId;
    doll->SetItemDisplay(nullptr, *item);
  }
  static const engine::TrackEntry* Current(engine::SkeletonInstance* rig) {
    return rig && rig->animationState() ? rig->animationState()->GetCurrent(0) : nullptr;
  }
  static std::string Playing(engine::SkeletonInstance* rig) {
    const engine::TrackEntry* entry = Current(rig);
    return entry ? entry->animationName() : "";
  }
  static CharacterAnimControl* Driver(PartsCosmeticControl* part) { return part->characterAnim.Get(); }
};

TEST_F(DollAnimation, APoseFreezesEveryPartAtItsTimeAndTheNextPlayUnfreezes) {
  for (DollView view : {DollView::World, DollView::Canvas}) {
    SCOPED_TRACE(view == DollView::World ? "world" : "canvas");
    ICharacterCosmeticControl* doll = Spawn(view, DollRig::Split, Wearing({}));
    Pick(doll, 544);  // the hop pose: action 79 frozen 17/30 s in
    ASSERT_EQ(PartsOf(doll).size(), 2u);
    for (PartsCosmeticControl* part : PartsOf(doll)) {
      ASSERT_TRUE(part->initialized()) << "a pose loads every part";
      EXPECT_EQ(Playing(part->Rig()), "action_hop");
    }
    tw().StepSeconds(0.7);
    for (PartsCosmeticControl* part : PartsOf(doll)) {
      SCOPED_TRACE(part->gameObject()->name());
      EXPECT_EQ(part->Rig()->timeScale, 0.f) << "the rig whose state plays the pose stops";
      ASSERT_EQ(Playing(part->Rig()), "action_hop");
      float frozenAt = Current(part->Rig())->trackTime();
      EXPECT_NEAR(frozenAt, 17.f / 30.f, kFrame + 1e-4f);
      tw().StepSeconds(0.5);
      EXPECT_EQ(Current(part->Rig())->trackTime(), frozenAt) << "still frozen";
    }
    Pick(doll, 577);  // a hair: every part reacts
    for (PartsCosmeticControl* part : PartsOf(doll)) EXPECT_EQ(part->Rig()->timeScale, 1.f);
    doll->GetGameObject()->SetActive(false);
  }
}

TEST_F(DollAnimation, ALoopingActionFollowsASecondOfIdleWhichASecondPlayRestarts) {
  ICharacterCosmeticControl* doll = Spawn(DollView::World, DollRig::Split, Wearing({}));
  engine::SkeletonInstance* body = Part(doll, "body")->Rig();
  doll->PlayAnim(std::string("action_wave"), true);
  EXPECT_EQ(Playing(body), "idle");
  EXPECT_FALSE(Current(body)->loop);
  tw().StepSeconds(0.5);
  doll->PlayAnim(std::string("action_wave"), true);
  tw().StepSeconds(0.8);
  EXPECT_EQ(Playing(body), "idle") << "the second play shows its own second of idle";
  tw().StepSeconds(0.4);
  EXPECT_EQ(Playing(body), "action_wave");
  EXPECT_TRUE(Current(body)->loop);

  doll->PlayAnim(std::string("action_clap"), false);
  ASSERT_EQ(Playing(body), "action_clap");
  ASSERT_NE(Current(body)->next(), nullptr);
  EXPECT_EQ(Current(body)->next()->animationName(), "idle") << "the idle loops right after";
  EXPECT_TRUE(Current(body)->next()->loop);
  EXPECT_LE(Current(body)->next()->delay(), Current(body)->duration());

  doll->PlayAnim(std::string("not_an_action"), false);
  EXPECT_EQ(Playing(body), "idle");
  doll->SetDefaultPoseInstantly();
  ASSERT_NE(Current(body), nullptr);
  EXPECT_TRUE(Current(body)->isEmpty());
  EXPECT_EQ(Current(body)->mixDuration, 0.f);
}

TEST_F(DollAnimation, RemotelyDisabledActionsAreNeverDrawnOrPlayedAndNoneLeftPlaysTheIdle) {
  struct Case {
    std::vector<int> disabled;
    std::set<std::string> drawable;
  };
  const Case cases[] = {
      {{80}, {"action_hop", "action_dance", "action_clap", "action_twirl"}},
      {{79, 80, 81, 82, 83}, {}},
  };
  for (const Case& c : cases) {
    CacheData::SetData(CacheData::kDisableCosmeticItem, c.disabled);
    ICharacterCosmeticControl* doll = Spawn(DollView::World, DollRig::Split, Wearing({}));
    CharacterAnimControl* driver = Driver(Part(doll, "body"));
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(driver->GetRandomAnim());
    if (c.drawable.empty()) {
      EXPECT_EQ(drawn, std::set<std::string>{""}) << "nothing to draw: none";
    } else {
      EXPECT_EQ(drawn, c.drawable);
    }
    Pick(doll, 577);
    std::string reaction = Playing(Part(doll, "body")->Rig());
    EXPECT_TRUE(c.drawable.count(reaction) || (c.drawable.empty() && reaction == "idle")) << reaction;
    doll->PlayAnim(std::string("action_wave"), false);
    EXPECT_EQ(Playing(Part(doll, "body")->Rig()), "idle") << "a disabled action plays the idle";
    doll->GetGameObject()->SetActive(false);
  }
}

TEST_F(DollAnimation, AnInactiveDollDoesNotLoopAndTheSingleRigRefusesPosesAndActions) {
  ICharacterCosmeticControl* doll = Spawn(DollView::World, DollRig::Split, Wearing({}));
  engine::SkeletonInstance* body = Part(doll, "body")->Rig();
  doll->PlayAnim(std::string("action_clap"), false);
  doll->GetGameObject()->SetActive(false);
  tw().ClearLogs();
  doll->PlayAnim(std::string("action_wave"), true);
  EXPECT_TRUE(tw().Logged(engine::LogType::Warning, "is inactivate, animation won't be played correctly."));
  EXPECT_NE(Playing(body), "action_wave");

  ICharacterCosmeticControl* single = Spawn(DollView::World, DollRig::Single, Wearing({}));
  tw().ClearLogs();
  single->PlayAnim(std::string("action_wave"), true);
  single->PlayAnim(std::string("action_hop"), 0.5f);
  single->SetDefaultPoseInstantly();
  for (const char* operation : {"PlayAnim(id, loop)", "PlayAnim(anim, playTime)", "SetDefaultPoseInstantly"}) {
    EXPECT_TRUE(tw().Logged(engine::LogType::Error, std::string("CharacterCosmeticControl.") + operation + " is not supported"))
        << operation;
  }
  EXPECT_EQ(Playing(RigOf(single)), "idle");
}

}  // namespace
}  // namespace doll_test
