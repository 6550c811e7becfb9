/*
 * Checks the calls that control running tweens by id or by target, and the counts those calls
 * return. The fixture holds a test world and an array of floats, and Make starts a linear tween on
 * one slot, so the effect of a kill, pause or complete can be read from that slot. Tests tag
 * tweens, step some frames, issue the control call and often step again to see what still moves.
 * At 60 frames a second, 30 frames take a one-second tween half way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/tween/dotween.h"
#include "engine/tween/transform_tweens.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class TweenControlTest : public ::testing::Test {
 protected:
  // A linear 0 -> 1 tween over 1 s on values[slot].
  Tween Make(int slot, float duration = 1.f) {
    return Tween::To([this, slot] { return values[slot]; }, [this, slot](float v) { values[slot] = v; }, 1.f, duration)
        .SetEase(EaseType::Linear);
  }

  TestWorld tw;
  float values[6] = {};
};

}  // namespace

TEST_F(TweenControlTest, KillingByIdStopsOnlyThatId) {
  std::vector<std::string> killed;
  Make(0).SetId(787).OnKill([&] { killed.push_back("a"); });
  Make(1).SetId(787).OnKill([&] { killed.push_back("b"); });
  Make(2).SetId(98);
  Make(3);
  int other = 0;
  Make(4).SetId(TweenId(&other));  // an address id
  tw.Step(30);
  EXPECT_EQ(DOTween::Kill(787), 2);
  EXPECT_EQ(killed, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(DOTween::IsTweening(787));
  EXPECT_TRUE(DOTween::IsTweening(98));
  EXPECT_TRUE(DOTween::IsTweening(&other));
  EXPECT_EQ(DOTween::Kill(1234), 0);
  // The first 30 frames bring each slot to 0.5. Slots 0 and 1 must stay there after the kill,
  // while slots 2 to 4 use these 30 frames to reach 1.
  tw.Step(30);
  EXPECT_NEAR(values[0], 0.5f, 1e-4f);
  EXPECT_NEAR(values[1], 0.5f, 1e-4f);
  EXPECT_EQ(values[2], 1.f);
  EXPECT_EQ(values[3], 1.f);
  EXPECT_EQ(values[4], 1.f);
}

TEST_F(TweenControlTest, KillWithCompleteAndCompleteById) {
  Make(0).SetId(5);
  Make(1).SetId(5).SetLoops(-1);  // no end to jump to, but it is still killed
  Make(2).SetId(6);
  tw.Step(6);
  EXPECT_EQ(DOTween::Kill(5, true), 2);
  EXPECT_EQ(values[0], 1.f);
  // Six frames of a one-second loop give 0.1, and the completing kill leaves the value there.
  EXPECT_NEAR(values[1], 0.1f, 1e-4f);
  EXPECT_EQ(DOTween::Complete(6), 1);
  EXPECT_EQ(values[2], 1.f);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(TweenControlTest, ObjectIdsAndTargets) {
  GameObject* go = GameObject::Create("Box");
  GameObject* other = GameObject::Create("Other");
  DOMoveX(go->transform(), 5.f, 1.f);                    // target: the transform
  Make(0).SetId(go);                                     // id: the object
  Make(1).SetId(go->GetInstanceID());                    // id: the object's instance id, the same thing
  Make(2).SetTarget(other->transform());
  DOScale(other->transform(), 2.f, 1.f);
  EXPECT_EQ(DOTween::TweensById(go).size(), 2u) << "TweensById looks at ids only";
  EXPECT_TRUE(DOTween::IsTweening(go->transform()));
  EXPECT_EQ(DOKill(go->transform()), 1);
  EXPECT_EQ(DOTween::Kill(go), 2);
  // Two tweens match: the float tween tied to this transform by SetTarget, and the DOScale, which
  // has the transform as its target from the start.
  EXPECT_EQ(DOKill(other->transform(), true), 2);
  EXPECT_EQ(values[2], 1.f);
  EXPECT_EQ(other->transform()->localScale(), (Vector3{2.f, 2.f, 2.f}));
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(TweenControlTest, PauseAndPlayById) {
  Make(0).SetId(1);
  Make(1).SetId(2);
  tw.Step(15);
  EXPECT_EQ(DOTween::Pause(1), 1);
  EXPECT_TRUE(DOTween::IsTweening(1));
  EXPECT_FALSE(DOTween::IsTweening(1, true));
  EXPECT_TRUE(DOTween::TweensById(1, true).empty());
  tw.Step(15);
  EXPECT_NEAR(values[0], 0.25f, 1e-4f);
  EXPECT_NEAR(values[1], 0.5f, 1e-4f);
  EXPECT_EQ(DOTween::Play(1), 1);
  tw.Step(15);
  EXPECT_NEAR(values[0], 0.5f, 1e-4f);
}

TEST_F(TweenControlTest, KillAll) {
  int kills = 0;
  for (int i = 0; i < 4; ++i) Make(i).OnKill([&] { ++kills; });
  tw.Step(3);
  EXPECT_EQ(DOTween::KillAll(), 4);
  EXPECT_EQ(kills, 4);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
  tw.Step(3);
  EXPECT_NEAR(values[0], 0.05f, 1e-4f);
}

TEST_F(TweenControlTest, AKillCallbackThatKillsOtherMatchesIsSafe) {
  Tween b;
  // The lambda holds b by reference because b is assigned on the next line. Once Kill(3) ends this
  // tween, b dies inside the callback, so the count covers this tween and the third one.
  Make(0).SetId(3).OnKill([&] { b.Kill(); });
  b = Make(1).SetId(3);
  Make(2).SetId(3);
  EXPECT_EQ(DOTween::Kill(3), 2) << "b went with the first kill";
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}
