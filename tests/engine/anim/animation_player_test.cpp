/*
 * Tests AnimationPlayer inside a running test world: playing, sampling and blending clips on a
 * small tree of objects, and calling handlers for clip events. Most tests add a clip, play it and
 * then move time on, either with world frames through tw or directly with Advance, and read the
 * result from the transforms or colour targets. Frames show how the player is driven by the game's
 * time; Advance gives exact times without a frame. The last tests look at AnimSystem, which keeps
 * count of the players.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/anim_system.h"
#include "engine/anim/animation_player.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "tests/engine/anim/anim_test_support.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

TestWorld::Options StepOf(double step) {
  TestWorld::Options options;
  options.step = step;
  return options;
}

// Builds an empty scene with the tree Popup, Panel, Icon and puts the player on Popup. Curve paths
// are relative to the player's object: "" is Popup itself and "Panel/Icon" is the innermost child.
class AnimationPlayerTest : public ::testing::Test {
 protected:
  // The world takes its frame length when it is constructed, so a derived fixture has to pass its
  // own step through here.
  explicit AnimationPlayerTest(double step = 1.0 / 60.0) : tw(StepOf(step)) {}
  void SetUp() override {
    tw.world().RegisterScene("S", [](Scene) {});
    SceneManager::LoadScene("S");
    // A frame runs after the scene is loaded, so that the objects below are created in a scene
    // that is already going.
    tw.Step();
    root = GameObject::Create("Popup");
    panel = GameObject::Create("Panel", root->transform());
    icon = GameObject::Create("Icon", panel->transform());
    player = root->AddComponent<AnimationPlayer>();
  }

  // One second: x 0 → 10 linearly, an event at 0.5 s.
  static std::shared_ptr<AnimationClip> Slide(WrapMode mode, const std::string& name = "Slide") {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->SetWrapMode(mode);
    clip->SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 10));
    clip->AddEvent({0.5f, "Half"});
    return clip;
  }

  // The value that Slide animates: t seconds into the clip it is 10 * t.
  float X() const { return root->transform()->localPosition().x; }

  TestWorld tw;
  GameObject* root = nullptr;
  GameObject* panel = nullptr;
  GameObject* icon = nullptr;
  AnimationPlayer* player = nullptr;
};

TEST_F(AnimationPlayerTest, AnEventAtHalfASecondFiresOncePlayedThrough) {
  player->AddClip(Slide(WrapMode::Once));
  std::vector<float> firedAt;
  player->AddEventHandler("Half", [&](const AnimationEvent& e) {
    firedAt.push_back(Time::time());
    // The player fills in the name of the state that fired. The time is the event's own place in
    // the clip, not where the playhead had got to.
    EXPECT_EQ(e.stateName, "Slide");
    EXPECT_EQ(e.time, 0.5f);
  });
  ASSERT_TRUE(player->Play("Slide"));
  const float start = Time::time();
  tw.StepSeconds(1.5);
  ASSERT_EQ(firedAt.size(), 1u);
  // The event fires in the first frame that reaches it, which can be up to one frame after its
  // time.
  EXPECT_NEAR(firedAt[0] - start, 0.5f, 1.f / 60.f + 1e-4f);
  EXPECT_FALSE(player->IsPlaying("Slide"));
  // A clip played once stops on its last pose and rewinds.
  EXPECT_FLOAT_EQ(X(), 10.f);
  EXPECT_EQ((*player)["Slide"]->time(), 0.f);
}

// Runs the player with the frame length given by the test parameter. The world is built along with
// the base class, so SetUp would be too late; GoogleTest sets the parameter before it constructs
// the fixture.
class AnimationPlayerStepTest : public AnimationPlayerTest, public ::testing::WithParamInterface<double> {
 protected:
  AnimationPlayerStepTest() : AnimationPlayerTest(GetParam()) {}
};

// Frames that end exactly on the event (0.25, 0.125), frames that straddle it and loop wraps
// that fall inside a frame.
TEST_P(AnimationPlayerStepTest, LoopingEventFiresOncePerCycle) {
  player->AddClip(Slide(WrapMode::Loop));
  int fired = 0;
  player->AddEventHandler("Half", [&](const AnimationEvent&) { ++fired; });
  player->Play("Slide");
  // The event is due at 0.5, 1.5 and 2.5 s and next at 3.5 s. Even with frames of 0.3 s, the run
  // can't overshoot 3.2 s far enough to reach the fourth.
  tw.StepSeconds(3.2);
  EXPECT_EQ(fired, 3);
  EXPECT_TRUE(player->IsPlaying("Slide"));
}

INSTANTIATE_TEST_SUITE_P(Steps, AnimationPlayerStepTest, ::testing::Values(0.25, 0.125, 1.0 / 60.0, 0.3, 0.1));

// Puts every kind of target under one clip: scale and group alpha on the root, position and angle
// on the child, and colour on the grandchild. Each curve has to reach its own target and leave the
// other channels alone.
TEST_F(AnimationPlayerTest, SamplingAtANormalizedTimeSetsEveryProperty) {
  auto* tint = icon->AddComponent<TestTint>();
  auto* group = root->AddComponent<TestGroup>();
  auto clip = std::make_shared<AnimationClip>("Show");
  clip->SetCurve("", AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 0, 2, 1));
  clip->SetCurve("", AnimatedProperty::LocalScaleY, AnimationCurve::Linear(0, 0, 2, 1));
  clip->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0, 0, 1, 1));
  clip->SetCurve("Panel", AnimatedProperty::LocalPositionY, AnimationCurve::Constant(0, 2, -300));
  clip->SetCurve("Panel", AnimatedProperty::LocalEulerAnglesZ,
                 AnimationCurve({{0, 0, 0, 0, KeyInterpolation::Smooth}, {2, 90}}));
  clip->SetCurve("Panel/Icon", AnimatedProperty::ColorG, AnimationCurve({{0, 1, 0, 0, KeyInterpolation::Stepped},
                                                                           {1, 0.5f}}));
  clip->SetCurve("Panel/Icon", AnimatedProperty::ColorA, AnimationCurve::Linear(0, 0.2f, 2, 1));
  player->AddClip(clip);
  player->Play("Show");
  ClipState* state = (*player)["Show"];
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->length(), 2.f);

  // The clip lasts 2 s, so a normalized 0.25 is 0.5 s: scale 0.25, group alpha already 0.5 because
  // its curve ends at 1 s, an eased angle of 90 * 0.15625, and tint alpha 0.2 + 0.25 * 0.8 = 0.4.
  // Green holds 1 until its stepped key at 1 s, normalized 0.5.
  struct Case {
    float normalized;
    float scale, alpha, y, angle, green, tintAlpha;
  };
  const Case cases[] = {
      {0.f, 0.f, 0.f, -300.f, 0.f, 1.f, 0.2f},
      {0.25f, 0.25f, 0.5f, -300.f, 90.f * 0.15625f, 1.f, 0.4f},
      {0.5f, 0.5f, 1.f, -300.f, 45.f, 0.5f, 0.6f},
      {1.f, 1.f, 1.f, -300.f, 90.f, 0.5f, 1.f},
  };
  for (const Case& c : cases) {
    state->SetNormalizedTime(c.normalized);
    // Sample writes the pose for the time just set, without any time passing.
    player->Sample();
    EXPECT_FLOAT_EQ(root->transform()->localScale().x, c.scale) << c.normalized;
    EXPECT_FLOAT_EQ(root->transform()->localScale().y, c.scale) << c.normalized;
    EXPECT_FLOAT_EQ(root->transform()->localScale().z, 1.f) << "not animated";
    EXPECT_FLOAT_EQ(group->alpha, c.alpha) << c.normalized;
    EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, c.y) << c.normalized;
    EXPECT_NEAR(panel->transform()->localEulerAngles().z, c.angle, 1e-4f) << c.normalized;
    EXPECT_FLOAT_EQ(tint->color.g, c.green) << c.normalized;
    EXPECT_FLOAT_EQ(tint->color.a, c.tintAlpha) << c.normalized;
    EXPECT_FLOAT_EQ(tint->color.r, 1.f) << "not animated";
  }
}

// With a tint but no group on the object, the Alpha curve goes to the alpha of the tint; at 0.75 s
// it is 1 - 0.75.
TEST_F(AnimationPlayerTest, AlphaFadesATintWhenThereIsNoGroup) {
  auto* tint = root->AddComponent<TestTint>();
  auto clip = std::make_shared<AnimationClip>("Fade");
  clip->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0, 1, 1, 0));
  player->AddClip(clip);
  player->Play("Fade");
  (*player)["Fade"]->SetNormalizedTime(0.75f);
  player->Sample();
  EXPECT_FLOAT_EQ(tint->color.a, 0.25f);
}

TEST_F(AnimationPlayerTest, LoopingWrapsAndPingPongReverses) {
  struct Case {
    WrapMode mode;
    float seconds;
    float x;
  };
  const Case cases[] = {
      {WrapMode::Loop, 1.25f, 2.5f},     {WrapMode::Loop, 2.75f, 7.5f},     {WrapMode::PingPong, 1.25f, 7.5f},
      {WrapMode::PingPong, 2.25f, 2.5f}, {WrapMode::ClampForever, 3.f, 10.f}, {WrapMode::Once, 0.5f, 5.f},
  };
  for (const Case& c : cases) {
    // The clip has the same name in every case, so each one takes the place of the one before.
    player->AddClip(Slide(c.mode));
    player->Play("Slide");
    // Loop at 2.75 s is 0.75 s into its third cycle, so x is 7.5; ping-pong at 1.25 s is on its
    // way back at 0.75 s and gives 7.5 too.
    player->Advance(c.seconds);
    EXPECT_NEAR(X(), c.x, 1e-4f) << static_cast<int>(c.mode) << " at " << c.seconds;
    // Stopping rewinds the state. Without it the next case would not start from 0.
    player->Stop();
  }
  // A state's own mode overrides the clip's.
  player->AddClip(Slide(WrapMode::Once));
  (*player)["Slide"]->wrapMode = WrapMode::PingPong;
  player->Play("Slide");
  // Ping-pong is back at 0.5 s, so x is 5; under the clip's own Once it would have ended at 1 s.
  player->Advance(1.5f);
  EXPECT_NEAR(X(), 5.f, 1e-4f);
  EXPECT_TRUE(player->IsPlaying("Slide"));
}

// Starting a different clip stops and rewinds the one before, while starting the same clip again
// leaves its time alone.
TEST_F(AnimationPlayerTest, PlayStopsOthersAndKeepsAPlayingClipGoing) {
  player->AddClip(Slide(WrapMode::Loop, "A"));
  player->AddClip(Slide(WrapMode::Loop, "B"));
  EXPECT_EQ(player->GetClipCount(), 2);
  EXPECT_FALSE(player->isPlaying());
  player->Play("A");
  player->Advance(0.25f);
  player->Play("A");
  EXPECT_FLOAT_EQ((*player)["A"]->time(), 0.25f) << "playing again does not rewind";
  player->Play("B");
  EXPECT_FALSE(player->IsPlaying("A"));
  EXPECT_EQ((*player)["A"]->time(), 0.f);
  EXPECT_TRUE(player->IsPlaying("B"));
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  // An unknown name returns false and logs a warning, and its state is null, so callers must check
  // before using it.
  EXPECT_FALSE(player->Play("Missing"));
  EXPECT_TRUE(tw.Logged(LogType::Warning, "Missing"));
  EXPECT_EQ((*player)["Missing"], nullptr);
}

TEST_F(AnimationPlayerTest, StepsWithScaledTimeUnlessToldOtherwise) {
  player->AddClip(Slide(WrapMode::ClampForever));
  player->Play("Slide");
  Time::SetTimeScale(0.f);
  // Thirty frames are half a second, but with a time scale of 0 none of it reaches the clip. Once
  // the player follows unscaled time, the same thirty frames bring x to 5.
  tw.Step(30);
  EXPECT_EQ(X(), 0.f);
  player->updateMode = AnimationUpdateMode::UnscaledTime;
  tw.Step(30);
  EXPECT_NEAR(X(), 5.f, 1e-3f);
  // The scale is set through a static call and not on the player, so it is put back for whatever
  // runs next.
  Time::SetTimeScale(1.f);
}

TEST_F(AnimationPlayerTest, SpeedScalesPlayAndSpeedZeroHoldsTheTimeSet) {
  player->AddClip(Slide(WrapMode::ClampForever));
  player->Play("Slide");
  ClipState* state = (*player)["Slide"];
  state->speed = 2.f;
  // At double speed 0.25 s moves the clip 0.5 s, so x is 5.
  player->Advance(0.25f);
  EXPECT_FLOAT_EQ(X(), 5.f);
  state->speed = 0.f;
  state->SetNormalizedTime(0.9f);
  int fired = 0;
  // Added only now, because the advance above already reached the event at 0.5 s. Setting the time
  // to 0.9 is a jump, not play, and must not fire it either.
  player->AddEventHandler("Half", [&](const AnimationEvent&) { ++fired; });
  tw.Step(10);
  EXPECT_FLOAT_EQ(X(), 9.f);
  EXPECT_EQ(fired, 0);
  state->speed = -1.f;
  // Goes from 0.9 s back to 0.4 s and so passes the event at 0.5 s once.
  player->Advance(0.5f);
  EXPECT_FLOAT_EQ(X(), 4.f);
  EXPECT_EQ(fired, 1) << "played backwards through the event";
}

// Both clips hold x constant, one at -10 and the other at 10, so any change in x comes from the
// weights alone.
TEST_F(AnimationPlayerTest, CrossFadeBlendsByWeightAndStopsTheOldClip) {
  auto left = std::make_shared<AnimationClip>("Left");
  left->SetWrapMode(WrapMode::Loop);
  left->SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Constant(0, 1, -10));
  auto right = std::make_shared<AnimationClip>("Right");
  right->SetWrapMode(WrapMode::Loop);
  right->SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Constant(0, 1, 10));
  player->AddClip(left);
  player->AddClip(right);
  player->Play("Left");
  player->Advance(0.1f);
  EXPECT_FLOAT_EQ(X(), -10.f);
  player->CrossFade("Right", 1.f);
  player->Advance(0.25f);
  // A quarter of the way through the 1 s fade the weights are 0.75 and 0.25: -7.5 + 2.5 = -5.
  // Halfway they cancel out to 0.
  EXPECT_NEAR(X(), -5.f, 1e-4f);
  player->Advance(0.25f);
  EXPECT_NEAR(X(), 0.f, 1e-4f);
  player->Advance(0.5f);
  EXPECT_NEAR(X(), 10.f, 1e-4f);
  // When the fade is complete the old clip is stopped, not just left running with no weight.
  EXPECT_FALSE(player->IsPlaying("Left"));
  EXPECT_TRUE(player->IsPlaying("Right"));
}

// Two events share the time 0.2 s and fire in the order they were added. Every handler sees the
// first event before any of them sees the second.
TEST_F(AnimationPlayerTest, EventsCarryTheirParametersAndRunEveryHandlerInOrder) {
  auto clip = std::make_shared<AnimationClip>("Box");
  clip->AddEvent({0.2f, "Open", "lid", 3, 1.5f});
  clip->AddEvent({0.2f, "Open", "second", 4, 0.f});
  clip->AddEvent({0.3f, "Nobody"});
  // Without a set length the clip would end at its last event, at 0.3 s.
  clip->SetLength(1.f);
  player->AddClip(clip);
  std::vector<std::string> calls;
  player->AddEventHandler("Open", [&](const AnimationEvent& e) {
    calls.push_back("a:" + e.stringParameter + ":" + std::to_string(e.intParameter) + ":" +
                    std::to_string(static_cast<int>(e.floatParameter * 10)));
  });
  int removed = player->AddEventHandler("Open", [&](const AnimationEvent&) { calls.push_back("removed"); });
  player->AddEventHandler("Open", [&](const AnimationEvent& e) { calls.push_back("b:" + e.stringParameter); });
  // The number returned by AddEventHandler takes out that one handler; the other two for the same
  // function name stay.
  player->RemoveEventHandler(removed);
  player->Play("Box");
  tw.StepSeconds(1.2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:lid:3:15", "b:lid", "a:second:4:0", "b:second"}));
  // An event nobody handles is reported once, not every time it fires.
  int warnings = 0;
  for (const auto& entry : tw.logs())
    if (entry.type == LogType::Warning && entry.message.find("Nobody") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
  // The second pass reaches the unhandled event again. The log is not cleared, so a count that is
  // still 1 shows that nothing was added.
  player->Play("Box");
  tw.StepSeconds(1.2);
  warnings = 0;
  for (const auto& entry : tw.logs())
    if (entry.type == LogType::Warning && entry.message.find("Nobody") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

// One step covers three events. An exception in the first handler is caught and logged and does
// not hold up the next event, whereas a Stop in the second handler drops what was still waiting
// for that clip.
TEST_F(AnimationPlayerTest, AHandlerThatStopsTheClipDropsItsLaterEventsAndAThrowIsLogged) {
  auto clip = std::make_shared<AnimationClip>("Chain");
  clip->AddEvent({0.1f, "Boom"});
  clip->AddEvent({0.2f, "First"});
  clip->AddEvent({0.3f, "Second"});
  clip->SetLength(1.f);
  player->AddClip(clip);
  std::vector<std::string> calls;
  player->AddEventHandler("Boom", [&](const AnimationEvent&) {
    calls.push_back("Boom");
    throw std::runtime_error("handler failed");
  });
  player->AddEventHandler("First", [&](const AnimationEvent&) {
    calls.push_back("First");
    player->Stop("Chain");
  });
  player->AddEventHandler("Second", [&](const AnimationEvent&) { calls.push_back("Second"); });
  player->Play("Chain");
  player->Advance(0.5f);  // all three in one step
  EXPECT_EQ(calls, (std::vector<std::string>{"Boom", "First"}));
  EXPECT_TRUE(tw.Logged(LogType::Exception, "handler failed"));
  EXPECT_FALSE(player->isPlaying());
}

// One path that can't be found and one object with no colour target must not keep the Panel curve
// from playing.
TEST_F(AnimationPlayerTest, AMissingChildPathIsSkippedWithOneWarning) {
  auto clip = std::make_shared<AnimationClip>("Partial");
  clip->SetWrapMode(WrapMode::Loop);
  clip->SetCurve("Panel/Gone", AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 0, 1, 1));
  clip->SetCurve("Panel/Gone", AnimatedProperty::LocalScaleY, AnimationCurve::Linear(0, 0, 1, 1));
  clip->SetCurve("Panel/Icon", AnimatedProperty::ColorA, AnimationCurve::Linear(0, 0, 1, 1));  // no colour target
  clip->SetCurve("Panel", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 100));
  player->AddClip(clip);
  player->Play("Partial");
  tw.StepSeconds(0.5);
  // After half a second x is about 50; the tolerance of 2 leaves room for one frame, which is
  // worth about 1.7.
  EXPECT_NEAR(panel->transform()->localPosition().x, 50.f, 2.f);
  EXPECT_EQ(icon->transform()->localScale().x, 1.f);
  int gone = 0;
  for (const auto& entry : tw.logs())
    if (entry.type == LogType::Warning && entry.message.find("Panel/Gone") != std::string::npos) ++gone;
  // Two curves use the missing path, over many frames, yet it is reported once.
  EXPECT_EQ(gone, 1);
  EXPECT_TRUE(tw.Logged(LogType::Warning, "nothing to colour"));

  // A child that appears later is found after Rebind; one destroyed later is skipped.
  GameObject* late = GameObject::Create("Gone", panel->transform());
  player->Rebind();
  tw.Step();
  EXPECT_GT(late->transform()->localScale().x, 0.5f);
  // The panel takes its children with it, so every remaining target of the clip is gone; the
  // player has to skip them and go on playing.
  Destroy(panel);
  tw.Step(2);
  EXPECT_TRUE(player->IsPlaying("Partial"));
}

TEST_F(AnimationPlayerTest, PlaysItsDefaultClipWhenEnabledAndStopsSteppingWhenDisabled) {
  GameObject* other = GameObject::Create("Auto");
  // The object is inactive while the player is added, so that the default clip is already set at
  // the moment the player is enabled.
  other->SetActive(false);
  auto* autoPlayer = other->AddComponent<AnimationPlayer>();
  autoPlayer->clip = Slide(WrapMode::Loop, "Idle");
  other->SetActive(true);
  EXPECT_TRUE(autoPlayer->IsPlaying("Idle"));
  tw.Step(15);
  float x = other->transform()->localPosition().x;
  EXPECT_GT(x, 0.f);
  other->SetActive(false);
  tw.Step(15);
  // Compared exactly: a disabled player must not write to the transform at all.
  EXPECT_EQ(other->transform()->localPosition().x, x);
  ASSERT_NE(AnimSystem::Current(), nullptr);
  size_t before = AnimSystem::Current()->playerCount();
  Destroy(root);
  tw.Step();
  // Only the difference is checked, so it does not matter here whether the disabled player above
  // is still counted.
  EXPECT_EQ(AnimSystem::Current()->playerCount(), before - 1);
}

// The second round starts after the first world is gone, so a system left over from it would show
// up as a Current that is not null.
TEST(AnimSystemTest, EachWorldGetsItsOwnSystem) {
  for (int round = 0; round < 2; ++round) {
    TestWorld tw;
    tw.world().RegisterScene("S", [](Scene) {});
    SceneManager::LoadScene("S");
    tw.Step();
    // A new world has no system yet; it is there once a player has been added, as the count at the
    // end of the round shows.
    EXPECT_EQ(AnimSystem::Current(), nullptr) << "round " << round;
    GameObject* object = GameObject::Create("A");
    auto* player = object->AddComponent<AnimationPlayer>();
    auto clip = std::make_shared<AnimationClip>("Move");
    clip->SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 1));
    player->AddClip(clip);
    player->Play("Move");
    tw.Step(6);
    // Six frames come to 0.1 s, and this clip moves x by 1 per second.
    EXPECT_NEAR(object->transform()->localPosition().x, 0.1f, 1e-4f) << "round " << round;
    EXPECT_EQ(AnimSystem::Current()->playerCount(), 1u);
  }
}

}  // namespace
