/*
 * Exercises how an Animator picks a state, moves its time and writes the sampled pose to the
 * transform. The fixture loads an empty scene and puts an Animator on a new object. Tests add
 * states, mostly built on one two-second clip, call Play, and then move time either directly with
 * Advance or through world frames with StepSeconds. As y rises 10 units a second and the rotation
 * 180 degrees a second, expected poses follow from the time alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.world().RegisterScene("S", [](Scene) {});
    SceneManager::LoadScene("S");
    tw.Step();
    star = GameObject::Create("Star");
    animator = star->AddComponent<Animator>();
  }

  // Two seconds: y 0 → 20; rotation 0 → 360 on the same time line.
  static std::shared_ptr<AnimationClip> Float(WrapMode mode) {
    auto clip = std::make_shared<AnimationClip>("float");
    clip->SetWrapMode(mode);
    clip->SetCurve("", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 2, 20));
    clip->SetCurve("", AnimatedProperty::LocalEulerAnglesZ, AnimationCurve::Linear(0, 0, 2, 360));
    return clip;
  }
  float Y() const { return star->transform()->localPosition().y; }

  TestWorld tw;
  GameObject* star = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlayAtANormalizedTimePosesThereAndGoesOn) {
  animator->AddState("floatAnim", Float(WrapMode::Loop));
  for (float normalized : {0.f, 0.25f, 0.5f, 0.9f}) {
    animator->Play("floatAnim", 0, normalized);
    // Advancing by zero samples the pose without moving the time, so normalized 0.25 must give
    // exactly y = 5.
    animator->Advance(0.f);
    EXPECT_NEAR(Y(), 20.f * normalized, 1e-4f);
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("floatAnim"));
    EXPECT_FLOAT_EQ(info.normalizedTime, normalized);
    EXPECT_EQ(info.length, 2.f);
    EXPECT_TRUE(info.loop);
  }
  // From 0.9, one second more wraps a looping state to 0.4 of its second cycle.
  animator->Advance(1.f);
  EXPECT_NEAR(Y(), 8.f, 1e-4f);
  // normalizedTime is not wrapped: 0.9 plus 1 s of a 2 s clip is 1.4, while the pose uses just the
  // fraction 0.4, hence y = 8.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.4f, 1e-5f);
}

TEST_F(AnimatorTest, RandomStartTimesDesynchroniseStarsAndRepeatUnderASeed) {
  auto clip = Float(WrapMode::Loop);
  std::vector<float> first;
  for (int run = 0; run < 2; ++run) {
    // Seeding at the start of each run makes the four start times drawn below repeat, so the
    // second run must match the first exactly.
    Random::InitState(77);
    std::vector<float> ys;
    for (int i = 0; i < 4; ++i) {
      auto* a = GameObject::Create("Star" + std::to_string(i))->AddComponent<Animator>();
      a->AddState("floatAnim", clip);
      a->Play("floatAnim", 0, Random::Range(0.f, 1.f));
      a->Advance(0.f);
      ys.push_back(a->transform()->localPosition().y);
    }
    if (run == 0) {
      first = ys;
      EXPECT_NE(ys[0], ys[1]);
    } else {
      EXPECT_EQ(ys, first);
    }
  }
}

TEST_F(AnimatorTest, ANonLoopingStateHoldsItsLastPose) {
  animator->AddState("open", Float(WrapMode::Once));
  animator->Play("open", 0, 0.f);
  // Runs one second past the end of the clip. The pose stays at y = 20 while normalizedTime goes
  // on counting to about 1.5.
  tw.StepSeconds(3.0);
  EXPECT_FLOAT_EQ(Y(), 20.f);
  auto info = animator->GetCurrentAnimatorStateInfo();
  EXPECT_FALSE(info.loop);
  EXPECT_GT(info.normalizedTime, 1.f);
  EXPECT_TRUE(info.IsName("open"));
}

TEST_F(AnimatorTest, TheDefaultStatePlaysWhenEnabledAndKeepTimeDoesNotRestart) {
  GameObject* box = GameObject::Create("Box");
  // States are added while the object is inactive, so no state is current until activation starts
  // the first one added, "idle".
  box->SetActive(false);
  auto* a = box->AddComponent<Animator>();
  a->AddState("idle", Float(WrapMode::Loop));
  a->AddState("open", Float(WrapMode::Once));
  EXPECT_EQ(a->GetCurrentState(), nullptr);
  box->SetActive(true);
  ASSERT_NE(a->GetCurrentState(), nullptr);
  EXPECT_EQ(a->GetCurrentState()->name(), "idle");
  a->Advance(0.5f);
  // Play without a time leaves the state that is already current where it is: 0.5 s of 2 s stays
  // 0.25. Switching to another state starts it at 0.
  a->Play("idle");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  a->Play("open");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.f);
  EXPECT_FALSE(a->GetCurrentState(0) == nullptr);
}

TEST_F(AnimatorTest, SpeedsMultiplyAndUnknownStatesAreReported) {
  animator->AddState("fast", Float(WrapMode::ClampForever), 2.f);
  animator->speed = 0.5f;
  animator->Play("fast", 0, 0.f);
  // State speed 2 times animator speed 0.5 is 1, so one second covers half the clip and y is 10.
  animator->Advance(1.f);
  EXPECT_NEAR(Y(), 10.f, 1e-4f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().speed, 1.f);
  // Both calls fail with a warning, one for the state name and one for the layer, and must leave
  // "fast" as the current state.
  animator->Play("nope", 0, 0.f);
  animator->Play("fast", 3, 0.f);
  EXPECT_TRUE(tw.Logged(LogType::Warning, "nope"));
  EXPECT_TRUE(tw.Logged(LogType::Warning, "layer 3"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("fast"));
}

TEST_F(AnimatorTest, ALaterLayerWritesOverAnEarlierOne) {
  auto lift = std::make_shared<AnimationClip>("lift");
  lift->SetCurve("", AnimatedProperty::LocalPositionY, AnimationCurve::Constant(0, 1, 5));
  animator->AddState("float", Float(WrapMode::Loop), 1.f, 0);
  animator->AddState("lift", lift, 1.f, 1);
  EXPECT_EQ(animator->layerCount(), 2);
  animator->Play("float", 0, 0.5f);
  animator->Play("lift", 1, 0.f);
  animator->Advance(0.f);
  EXPECT_FLOAT_EQ(Y(), 5.f);
  EXPECT_FLOAT_EQ(star->transform()->localEulerAngles().z, 180.f) << "layer 0 still drives what layer 1 leaves";
}

TEST_F(AnimatorTest, EventsFireOnAnimatorStatesAcrossLoops) {
  auto clip = Float(WrapMode::Loop);
  clip->AddEvent({1.f, "Twinkle", "", 7});
  animator->AddState("float", clip);
  std::vector<int> params;
  animator->AddEventHandler("Twinkle", [&](const AnimationEvent& e) {
    params.push_back(e.intParameter);
    EXPECT_EQ(e.stateName, "float");
  });
  animator->Play("float", 0, 0.5f);  // the event sits exactly at the start point
  // Playback runs from clip time 1 s to 5.1 s, passing the event at 1, 3 and 5 s. The extra 0.1 s
  // keeps the last one clear of the frame boundary.
  tw.StepSeconds(4.1);
  EXPECT_EQ(params, (std::vector<int>{7, 7, 7}));
}

}  // namespace
