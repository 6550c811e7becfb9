/*
 * Plays the test rig's animations through AnimationState and compares the resulting pose, entries
 * and events with values worked out from the rig's keys. SetAnimation and AddAnimation change a
 * track, Update moves time on, Apply writes the pose into the skeleton, and UpdateWorldTransform
 * then derives the world transforms. The expected arm angles follow two curves: wave turns from
 * 10° to 90° in 0.5 s, and idle rises from 20° to 40° in 0.5 s and falls back by the end of its 1
 * s loop.
 */
#include "engine/skeletal/animation_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/skeletal/skeleton.h"
#include "tests/engine/skeletal/test_rig.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

constexpr float kStep = 1.f / 60.f;

class AnimationStateTest : public ::testing::Test {
 protected:
  // Declared first so that it exists before the rig is parsed and outlives the other members. The
  // data must likewise come before the skeleton and the state, which are built from it.
  TestWorld tw;  // collects the log
  std::shared_ptr<SkeletonData> data = test_rig::Parse();
  Skeleton skeleton{data};
  AnimationState state{data};

  // The order matters: Apply poses the skeleton for the time that Update has reached, and the
  // world transforms are computed from that pose.
  void Advance(float seconds) {
    state.Update(seconds);
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
  }
  // Covers the time in frame-sized steps, as a game would, rather than in one jump.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Advance(kStep);
  }
  float Arm() { return skeleton.FindBone("arm")->rotation; }
  Color BodyColor() { return skeleton.FindSlot("body")->color; }

  std::vector<std::string> events;
  // Declared after state, so the subscriptions are destroyed before the events they belong to.
  std::vector<Subscription> subscriptions;
  // Logs only what happens after the call, so tests call it before starting the animations they
  // want to follow.
  void Record() {
    subscriptions.push_back(
        state.started.Subscribe([this](TrackEntry& e) { events.push_back("start " + e.animationName()); }));
    subscriptions.push_back(
        state.completed.Subscribe([this](TrackEntry& e) { events.push_back("complete " + e.animationName()); }));
    subscriptions.push_back(
        state.ended.Subscribe([this](TrackEntry& e) { events.push_back("end " + e.animationName()); }));
  }
};

TEST_F(AnimationStateTest, ANonLoopingAnimationHoldsItsLastFrameAndALoopWraps) {
  state.SetAnimation(0, "wave", false);
  // Wave turns the arm by 160° per second from 10°, so 0.25 s gives 10 + 40 = 50°.
  Advance(0.25f);
  EXPECT_FLOAT_EQ(Arm(), 50.f);
  // The track is now at 3.25 s, far beyond the wave's 0.5 s, yet the last key holds and the entry
  // stays current.
  Advance(3.f);
  EXPECT_FLOAT_EQ(Arm(), 90.f);
  EXPECT_FLOAT_EQ(BodyColor().r, 128.f / 255.f);
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "wave");

  // Without the zero mix the wave would still be blended in, and the arm would not show idle
  // alone.
  state.SetMix("wave", "idle", 0.f);
  state.SetAnimation(0, "idle", true);
  // 1.25 s wraps to 0.25 s in the 1 s loop, where idle has the arm at 20 + 10 = 30°.
  Advance(1.25f);
  EXPECT_FLOAT_EQ(Arm(), 30.f);
  EXPECT_FLOAT_EQ(state.GetCurrent(0)->animationTime(), 0.25f);
}

TEST_F(AnimationStateTest, AOnceAnimationFollowedByAQueuedIdleLeavesNoFrameWithoutAnAnimation) {
  for (float mix : {0.f, 0.2f}) {
    SCOPED_TRACE("mix " + std::to_string(mix));
    // A state and skeleton of its own for each mix keeps the first round from leaking into the
    // second.
    AnimationState s(data);
    Skeleton rig(data);
    s.SetMix("wave", "idle", mix);
    s.SetAnimation(0, "wave", false);
    // A delay of 0 asks the state to work out the start itself: with a mix of 0.2 the idle begins
    // at 0.3 s, so the fade ends just as the wave does.
    TrackEntry* idle = s.AddAnimation(0, "idle", true, 0.f);
    ASSERT_NE(idle, nullptr);
    EXPECT_FLOAT_EQ(idle->delay(), 0.5f - mix);  // the end of the wave minus the mix

    float idleStartedAt = -1.f, clock = 0.f;
    // The clock moves on before Update, so the listener records the time at the end of the frame
    // in which the idle starts.
    auto started = s.started.Subscribe([&](TrackEntry& e) {
      if (e.animationName() == "idle") idleStartedAt = clock;
    });
    const int armBone = data->FindBoneIndex("arm");
    // Samples the arm's rotation keys directly at the entry's own time, which gives an expected
    // value that doesn't pass through the state's blending.
    auto pose = [&](const TrackEntry* e) {
      return Animation::Sample(e->animation()->BoneTimelineOf(armBone)->rotate, e->animationTime());
    };
    // 90 frames are 1.5 s, enough for the wave, the fade and some idle afterwards.
    for (int frame = 0; frame < 90; ++frame) {
      clock += kStep;
      s.Update(kStep);
      s.Apply(rig);
      const TrackEntry* current = s.GetCurrent(0);
      ASSERT_NE(current, nullptr) << "frame " << frame;
      ASSERT_FALSE(current->isEmpty()) << "frame " << frame;
      // Every frame shows the wave, the idle, or a blend of the two at their current times.
      const float arm = rig.FindBone("arm")->rotation;
      const float to = pose(current);
      // With no fade running, both bounds are the current pose, so the arm must match it to within
      // the tolerance.
      const float from = current->mixingFrom() != nullptr ? pose(current->mixingFrom()) : to;
      EXPECT_GE(arm, std::min(from, to) - 1e-3f) << "frame " << frame;
      EXPECT_LE(arm, std::max(from, to) + 1e-3f) << "frame " << frame;
    }
    // An entry can only start on a frame, so the time may be off by up to one step.
    EXPECT_NEAR(idleStartedAt, 0.5f - mix, kStep + 1e-4f);
    EXPECT_EQ(s.GetCurrent(0)->animationName(), "idle");
    EXPECT_EQ(s.GetCurrent(0)->mixingFrom(), nullptr);  // the fade is over
  }
}

TEST_F(AnimationStateTest, AnEmptyAnimationWithMixZeroShowsTheSetupPoseAtTimeScaleZero) {
  // Three ways for no time to pass: the old entry stopped, the whole state stopped, or an update
  // of zero seconds. A zero mix must take effect in each, because it needs no time to finish.
  enum class Freeze { Entry, State, NoTime };
  for (Freeze freeze : {Freeze::Entry, Freeze::State, Freeze::NoTime}) {
    SCOPED_TRACE(static_cast<int>(freeze));
    AnimationState s(data);
    Skeleton rig(data);
    TrackEntry* wave = s.SetAnimation(0, "wave", false);
    s.Update(0.25f);
    s.Apply(rig);
    ASSERT_FLOAT_EQ(rig.FindBone("arm")->rotation, 50.f);
    if (freeze == Freeze::Entry) wave->timeScale = 0.f;
    if (freeze == Freeze::State) s.timeScale = 0.f;

    s.SetEmptyAnimation(0, 0.f);
    s.Update(freeze == Freeze::NoTime ? 0.f : 1.f);
    s.Apply(rig);
    // Compared exactly, since with nothing left to blend the arm must be at its setup rotation of
    // 0.
    EXPECT_EQ(rig.FindBone("arm")->rotation, 0.f);
    EXPECT_EQ(rig.FindSlot("body")->color, Color::white());
    ASSERT_NE(s.GetCurrent(0), nullptr);
    EXPECT_TRUE(s.GetCurrent(0)->isEmpty());
  }
}

TEST_F(AnimationStateTest, AnEmptyAnimationWithAMixFadesToTheSetupPoseWhileTheOldOnePlaysOn) {
  state.SetAnimation(0, "wave", false);
  Advance(0.25f);
  // Stopping the state halts the fade as well as the wave, so the full second that follows changes
  // nothing.
  state.timeScale = 0.f;
  state.SetEmptyAnimation(0, 0.5f);
  Advance(1.f);
  EXPECT_FLOAT_EQ(Arm(), 50.f);  // no time, no fade
  state.timeScale = 1.f;
  Advance(0.25f);
  // Half way through the fade; the wave has reached 90° meanwhile.
  EXPECT_NEAR(Arm(), 45.f, 1e-4);
  // The fade's 0.5 s are now used up, so the wave no longer counts and its entry is released from
  // mixingFrom.
  Advance(0.25f);
  EXPECT_EQ(Arm(), 0.f);
  EXPECT_EQ(state.GetCurrent(0)->mixingFrom(), nullptr);
}

TEST_F(AnimationStateTest, CrossfadesBlendByTheMixDuration) {
  state.SetAnimation(0, "idle", true);
  Advance(0.5f);
  ASSERT_FLOAT_EQ(Arm(), 40.f);
  TrackEntry* wave = state.SetAnimation(0, "wave", false);
  EXPECT_FLOAT_EQ(wave->mixDuration, 0.1f);  // the rig's idle→wave pair
  // This is half of the 0.1 s fade. The wave alone would have brought body red a tenth of the way
  // from 1 to 128/255, about 0.950, and at half weight that becomes about 0.975.
  Advance(0.05f);
  // idle at 0.55 s: 38°; wave at 0.05 s: 18°; half way: 28°.
  EXPECT_NEAR(Arm(), 28.f, 1e-4);
  // The wave keys the body colour and idle does not: it fades in from the setup colour.
  EXPECT_NEAR(BodyColor().r, 1.f - 0.5f * (1.f - (1.f - 0.1f * (1.f - 128.f / 255.f))), 1e-4);
  Advance(0.05f);
  EXPECT_NEAR(Arm(), 26.f, 1e-4);  // all wave
}

TEST_F(AnimationStateTest, WhatOnlyTheOldAnimationKeyedFadesToTheSetupPoseAndTheRestIsLeftAlone) {
  // Neither animation keys this slot's colour, so the state must not reset it to the setup value.
  skeleton.FindSlot("head")->color = Color(0.5f, 0.5f, 0.5f, 1.f);  // set by the game
  state.SetAnimation(0, "wave", false);
  Advance(0.5f);
  ASSERT_FLOAT_EQ(BodyColor().r, 128.f / 255.f);
  state.SetAnimation(0, "idle", true);  // wave→idle: the default 0.2 s
  // Half of the fade: the wave holds its last red of about 0.502, and midway to the setup value of
  // 1 that gives about 0.751.
  Advance(0.1f);
  EXPECT_NEAR(BodyColor().r, (128.f / 255.f + 1.f) / 2.f, 1e-4);
  Advance(0.1f);
  EXPECT_EQ(BodyColor(), Color::white());
  EXPECT_EQ(skeleton.FindSlot("head")->color, Color(0.5f, 0.5f, 0.5f, 1.f));
  EXPECT_FLOAT_EQ(skeleton.FindBone("head")->rotation, 0.f);
}

TEST_F(AnimationStateTest, SendsStartCompleteAndEndInOrder) {
  Record();
  state.SetAnimation(0, "idle", true);
  // The loop ends are passed at 1 s and 2 s, which accounts for the two complete events.
  for (int i = 0; i < 150; ++i) Advance(kStep);  // 2.5 loops
  state.SetAnimation(0, "wave", false);
  // The wave completes at 0.5 s and then holds without ending. Its end event comes only when the
  // track is cleared, whereas idle ended as soon as the wave replaced it.
  Frames(60);
  state.ClearTrack(0);
  EXPECT_EQ(events, (std::vector<std::string>{"start idle", "complete idle", "complete idle", "end idle", "start wave",
                                              "complete wave", "end wave"}));
  EXPECT_EQ(state.GetCurrent(0), nullptr);
}

TEST_F(AnimationStateTest, ListenersMayPlayAnimationsFromAnEvent) {
  auto chain = state.completed.Subscribe([this](TrackEntry& e) {
    if (e.animationName() == "wave") state.SetAnimation(0, "jump", false);
  });
  Record();
  state.SetAnimation(0, "wave", false);
  // 40 frames are about 0.67 s, past the wave's end but too short for the jump to complete, so no
  // such event is expected.
  Frames(40);
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "jump");
  // The listener replaces the wave from inside its completed event, yet the log must still show
  // the wave's completion before its end and the jump's start.
  EXPECT_EQ(events, (std::vector<std::string>{"start wave", "complete wave", "end wave", "start jump"}));
}

TEST_F(AnimationStateTest, ATrackTimeWithTimeScaleZeroFreezesThePoseAtThatTime) {
  TrackEntry* wave = state.SetAnimation(0, "wave", false);
  wave->timeScale = 0.f;
  // Setting the time works on a stopped entry, because timeScale only affects the time that Update
  // adds.
  wave->SetTrackTime(0.25f);
  Advance(1.f);
  EXPECT_FLOAT_EQ(Arm(), 50.f);
  Advance(1.f);
  EXPECT_FLOAT_EQ(Arm(), 50.f);

  TrackEntry* idle = state.SetAnimation(0, "idle", true);
  // The track time keeps the full 2.75 s, and the animation time is what remains after two 1 s
  // loops.
  idle->SetTrackTime(2.75f);  // wraps into the loop
  EXPECT_FLOAT_EQ(idle->animationTime(), 0.75f);
}

TEST_F(AnimationStateTest, UnknownAnimationsAreRefusedWithOneWarning) {
  state.SetAnimation(0, "idle", true);
  // Clears what came before, so the count below covers only the refused calls.
  tw.ClearLogs();
  EXPECT_EQ(state.SetAnimation(0, "moonwalk", true), nullptr);
  EXPECT_EQ(state.AddAnimation(0, "moonwalk", true, 0.f), nullptr);
  EXPECT_EQ(state.SetAnimation(-1, "idle", true), nullptr);
  // A refused call must leave both the playing entry and its queue as they were.
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "idle");
  EXPECT_EQ(state.GetCurrent(0)->next(), nullptr);
  int warnings = 0;
  for (const auto& entry : tw.logs()) warnings += entry.type == LogType::Warning ? 1 : 0;
  // Three calls fail but only two warnings appear: the unknown name is reported once, and the
  // negative track accounts for the other.
  EXPECT_EQ(warnings, 2);
  EXPECT_TRUE(tw.Logged(LogType::Warning, "moonwalk"));
}

TEST_F(AnimationStateTest, HigherTracksOverrideWhatTheyKeyAndFadeBackToTheTrackBelow) {
  state.SetAnimation(0, "idle", true);
  state.SetAnimation(1, "jump", false);
  Advance(0.3f);
  EXPECT_FLOAT_EQ(Arm(), 32.f);                          // idle, untouched by jump
  EXPECT_FLOAT_EQ(skeleton.FindBone("body")->y, 150.f);  // jump's step at 0.25 s
  state.SetAnimation(1, "wave", false);
  // Set before the next Update, so the switch from jump to wave takes place without a fade.
  state.GetCurrent(1)->mixDuration = 0.f;
  Advance(0.1f);
  EXPECT_FLOAT_EQ(Arm(), 10.f + 160.f * 0.1f);           // wave wins on track 1
  EXPECT_FLOAT_EQ(skeleton.FindBone("body")->y, 100.f);  // jump's bone fades to setup
  state.SetEmptyAnimation(1, 0.f);
  // No time passes, but the pose is applied again. Idle has reached 0.4 s on track 0, which gives
  // 20 + 16 = 36°.
  Advance(0.f);
  EXPECT_FLOAT_EQ(Arm(), 36.f);  // back to track 0's idle, not the setup pose
}

TEST_F(AnimationStateTest, ADelayedQueueStartsThatFarIntoThePreviousEntry) {
  state.SetAnimation(0, "idle", true);
  // A positive delay is used as given and counts from the start of the entry ahead.
  TrackEntry* jump = state.AddAnimation(0, "jump", false, 0.3f);
  EXPECT_FLOAT_EQ(jump->delay(), 0.3f);
  Advance(0.2f);
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "idle");
  // The total is now 0.35 s, 0.05 s past the start, and the jump must begin that far in so that
  // timing doesn't depend on the frame rate.
  Advance(0.15f);
  ASSERT_EQ(state.GetCurrent(0)->animationName(), "jump");
  EXPECT_NEAR(state.GetCurrent(0)->trackTime(), 0.05f, 1e-5);  // the overshoot carries over

  // On an empty track, the delay holds the first frame.
  TrackEntry* wave = state.AddAnimation(2, "wave", false, 0.5f);
  // With nothing ahead of it the entry becomes current at once, and its track time stays at 0
  // until the delay has run out: after 0.6 s it stands at 0.1 s.
  EXPECT_EQ(state.GetCurrent(2), wave);
  Advance(0.4f);
  EXPECT_FLOAT_EQ(wave->trackTime(), 0.f);
  Advance(0.2f);
  EXPECT_NEAR(wave->trackTime(), 0.1f, 1e-5);
}

TEST_F(AnimationStateTest, AnEntryReplacedBeforeItWasShownIsNotFadedFrom) {
  state.SetAnimation(0, "idle", true);
  Advance(0.1f);
  // No Update or Apply comes between this call and the next, so the wave never reaches the
  // skeleton. The jump therefore fades from idle directly, with no second link in the chain.
  state.SetAnimation(0, "wave", false);
  TrackEntry* jump = state.SetAnimation(0, "jump", false);
  ASSERT_NE(jump->mixingFrom(), nullptr);
  EXPECT_EQ(jump->mixingFrom()->animationName(), "idle");
  EXPECT_EQ(jump->mixingFrom()->mixingFrom(), nullptr);
}

TEST_F(AnimationStateTest, AttachmentKeysSwitchWhatASlotShows) {
  state.SetAnimation(0, "blink", true);
  Advance(0.1f);
  EXPECT_EQ(skeleton.FindSlot("head")->attachmentName(), "head");
  // At 0.3 s the blink has taken the attachment away, which shows as a null attachment rather than
  // a changed slot.
  Advance(0.2f);
  EXPECT_EQ(skeleton.FindSlot("head")->attachment(), nullptr);
  state.SetEmptyAnimation(0, 0.f);
  Advance(0.f);
  EXPECT_EQ(skeleton.FindSlot("head")->attachmentName(), "head");  // the setup attachment
}

// The same script under the same fixed step gives the same pose, to the bit.
TEST_F(AnimationStateTest, IsDeterministicUnderAFixedStep) {
  auto run = [this] {
    // Each run builds its own state and skeleton, and only the skeleton data is shared, so any
    // difference must come from hidden state or uninitialised values.
    AnimationState s(data);
    Skeleton rig(data);
    std::vector<float> trace;
    s.SetAnimation(0, "idle", true);
    s.SetAnimation(1, "jump", false);
    // The script brings in layered tracks, queued entries, loops, crossfades and fades to empty,
    // so that each has a chance to show a difference within the 4 s.
    s.AddAnimation(1, "wave", false, 0.f);
    s.AddEmptyAnimation(1, 0.3f, 0.f);
    for (int frame = 0; frame < 240; ++frame) {
      // The changes are tied to frame numbers, so both runs make them at exactly the same point.
      if (frame == 100) s.SetAnimation(0, "blink", true);
      if (frame == 170) s.SetEmptyAnimation(0, 0.25f);
      s.Update(kStep);
      s.Apply(rig);
      rig.UpdateWorldTransform();
      for (const Bone& bone : rig.bones()) {
        trace.push_back(bone.world().a);
        trace.push_back(bone.world().c);
        trace.push_back(bone.world().tx);
        trace.push_back(bone.world().ty);
      }
      for (const Slot& slot : rig.slots()) {
        trace.push_back(slot.color.r);
        trace.push_back(slot.attachment() != nullptr ? 1.f : 0.f);
      }
    }
    return trace;
  };
  std::vector<float> first = run(), second = run();
  // The sizes must match first, because memcmp reads the first trace's length from both.
  ASSERT_EQ(first.size(), second.size());
  // Comparing bytes is stricter than comparing floats, as it also tells 0 from -0.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
