/*
 * Checks the fade, scale and slide components, and the SimpleAnimObject that runs those on its own
 * object together. Each test builds an inactive object, sets its fields, wakes it, then counts
 * frames of a sixtieth of a second and reads the alpha, scale or position. Most tests set the
 * trigger to NotSet so that nothing moves until they call Show or Hide. A call with true takes
 * effect before it returns, while one with false needs steps to reach its end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/simple_animation/simple_anim_fade.h"
#include "app/simple_animation/simple_anim_object.h"
#include "app/simple_animation/simple_anim_scale.h"
#include "app/simple_animation/simple_anim_slide.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

using namespace Kestrova::SimpleAnimation;
using engine::GameObject;
using engine::Vector2;

namespace {

// An object set up as a designer would: components and settings first, then it wakes.
GameObject* Build(const std::function<void(GameObject*)>& setUp, bool rect = true) {
  GameObject* go = GameObject::Create("Panel");
  // Inactive while setUp runs: a component added to an active object would wake with its default
  // trigger and start values before setUp could change them.
  go->SetActive(false);
  // Comes before setUp, because a setUp may already cast the transform to a RectTransform to place
  // the object.
  if (rect) go->AddComponent<engine::RectTransform>();
  setUp(go);
  go->SetActive(true);
  return go;
}

// No test adds a CanvasGroup itself; it comes with SimpleAnimFade. Calling this for an object
// without a fade would dereference null.
float Alpha(GameObject* go) { return go->GetComponent<engine::CanvasGroup>()->alpha; }
float ScaleOf(GameObject* go) { return go->transform()->localScale().x; }
// Needs an object built with a rect, as the cast gives null for a plain Transform.
Vector2 Anchored(GameObject* go) { return dynamic_cast<engine::RectTransform*>(go->transform())->anchoredPosition(); }

}  // namespace

TEST(SimpleAnimFade, ADefaultFadeHidesOnCreationAndFadesInOverItsLengthWhenFirstActive) {
  TestWorld tw;
  GameObject* go = Build([](GameObject* g) { g->AddComponent<SimpleAnimFade>(); });
  EXPECT_FLOAT_EQ(Alpha(go), 0.f) << "hidden when created, before any frame";
  tw.Step(12);  // 0.2 s of 0.385
  EXPECT_GT(Alpha(go), 0.2f);
  EXPECT_LT(Alpha(go), 1.f);
  tw.Step(11);  // 23 frames: 0.383 s
  EXPECT_LT(Alpha(go), 1.f);
  // 25 frames are 0.417 s, past the 0.385 s length, so the alpha must rest exactly on its end
  // value.
  tw.Step(2);
  EXPECT_FLOAT_EQ(Alpha(go), 1.f);
}

TEST(SimpleAnimFade, TriggersDecideWhenItShowsByItself) {
  TestWorld tw;
  struct Case {
    TimeTriggerAnim trigger;
    bool shownAtFirst;
    bool shownAgainAfterReenable;
  };
  for (const Case& c : {Case{TimeTriggerAnim::NotSet, false, false}, Case{TimeTriggerAnim::WhenEnabled, true, true},
                        Case{TimeTriggerAnim::WhenFirstActive, true, false}}) {
    SimpleAnimFade* fade = nullptr;
    GameObject* go = Build([&](GameObject* g) {
      fade = g->AddComponent<SimpleAnimFade>();
      fade->triggerAnim = c.trigger;
    });
    // 30 frames are 0.5 s, longer than the default fade, so a fade that started by itself has
    // finished and the alpha is either 0 or 1.
    tw.Step(30);
    EXPECT_FLOAT_EQ(Alpha(go), c.shownAtFirst ? 1.f : 0.f) << static_cast<int>(c.trigger);
    // Brings the alpha back to 0 first, so a 1 after the object is enabled again can come only
    // from the trigger firing a second time.
    fade->Hide(true);
    go->SetActive(false);
    go->SetActive(true);
    tw.Step(30);
    EXPECT_FLOAT_EQ(Alpha(go), c.shownAgainAfterReenable ? 1.f : 0.f) << static_cast<int>(c.trigger);
  }
}

TEST(SimpleAnimFade, ALengthOfZeroGivesATenthOfASecond) {
  TestWorld tw;
  SimpleAnimFade* fade = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    fade = g->AddComponent<SimpleAnimFade>();
    fade->triggerAnim = TimeTriggerAnim::NotSet;
    fade->timeDuration = 0.f;
  });
  // The zero stays in timeDuration; the replacement is made when the tween length is asked for.
  EXPECT_FLOAT_EQ(fade->TweenDuration(), 0.1f);
  bool ended = false;
  fade->Show([&] { ended = true; }, false);
  // 5 frames are 0.083 s, short of the 0.1 s length. The two more below make 0.117 s, past it.
  tw.Step(5);
  EXPECT_FALSE(ended);
  EXPECT_LT(Alpha(go), 1.f);
  tw.Step(2);
  EXPECT_TRUE(ended);
  EXPECT_FLOAT_EQ(Alpha(go), 1.f);
}

TEST(SimpleAnimFade, ShowWaitsItsDelayAndHideDoesNot) {
  TestWorld tw;
  SimpleAnimFade* fade = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    fade = g->AddComponent<SimpleAnimFade>();
    fade->triggerAnim = TimeTriggerAnim::NotSet;
    fade->timeDelay = 0.25f;
    fade->opacityStart = 0.2f;
    fade->opacityEnd = 0.9f;
  });
  // Waking puts the fade at opacityStart, which needn't be 0.
  EXPECT_FLOAT_EQ(Alpha(go), 0.2f);
  fade->Show(false);
  tw.Step(14);  // 0.233 s: still waiting
  EXPECT_FLOAT_EQ(Alpha(go), 0.2f);
  // 44 frames since Show are 0.733 s, enough for the 0.25 s delay and the 0.385 s fade, 0.635 s
  // together.
  tw.Step(30);
  EXPECT_FLOAT_EQ(Alpha(go), 0.9f);

  fade->Hide(false);
  tw.Step(1);
  EXPECT_LT(Alpha(go), 0.9f) << "a hide has no delay";
  tw.Step(30);
  EXPECT_FLOAT_EQ(Alpha(go), 0.2f);

  fade->timeDelay = -3.f;
  fade->Show(false);
  // One frame is enough to see movement, so no wait of any length can have been added.
  tw.Step(1);
  EXPECT_GT(Alpha(go), 0.2f) << "a negative delay counts as none";
}

TEST(SimpleAnimFade, TheLastCallDecidesAndTheReplacedCallbackNeverRuns) {
  TestWorld tw;
  SimpleAnimFade* fade = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    fade = g->AddComponent<SimpleAnimFade>();
    fade->triggerAnim = TimeTriggerAnim::NotSet;
    fade->timeDelay = 0.2f;
  });
  int shown = 0, hidden = 0;
  // This show is still in its 0.2 s delay when the hide arrives in the same frame. The hide has to
  // cancel the waiting start as well as a running tween.
  fade->Show([&] { ++shown; }, false);
  fade->Hide([&] { ++hidden; }, false);
  // 60 frames are a full second, well past the 0.585 s that the show would have needed. The hide
  // reports its end even though the alpha was already 0.
  tw.Step(60);
  EXPECT_FLOAT_EQ(Alpha(go), 0.f) << "the delayed show must not come back after the hide";
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(hidden, 1);

  // An immediate show during a running hide stays shown.
  fade->Show(true);
  fade->Hide(false);
  tw.Step(3);
  // Has to stop the hide begun three frames ago; left running, it would take the alpha back to 0
  // within the 60 frames below.
  fade->Show([&] { ++shown; }, true);
  EXPECT_EQ(shown, 1) << "an immediate show runs its callback at once";
  tw.Step(60);
  EXPECT_FLOAT_EQ(Alpha(go), 1.f);
}

TEST(SimpleAnimScale, ShowsFromItsStartAndHidesFromWhereItIs) {
  TestWorld tw;
  SimpleAnimScale* scale = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    scale = g->AddComponent<SimpleAnimScale>();
    scale->triggerAnim = TimeTriggerAnim::NotSet;
    scale->scaleStart = 0.5f;
    scale->scaleEnd = 1.5f;
    // Linear easing makes the values in mid-tween easy to work out: from 0.5 to 1.5 in 0.5 s is 30
    // frames of 1/30 each.
    scale->showEase = engine::EaseType::Linear;
    scale->hideEase = engine::EaseType::Linear;
    scale->timeDuration = 0.5f;
  });
  EXPECT_FLOAT_EQ(ScaleOf(go), 0.5f);
  // A scale outside the tween's range shows that Show ignores where the object is: after one frame
  // the scale is near 0.533, not near 3.
  go->transform()->SetLocalScale({3.f, 3.f, 3.f});
  scale->Show(false);
  tw.Step(1);
  EXPECT_NEAR(ScaleOf(go), 0.5f + 1.f / 30.f, 1e-3f) << "the show jumps to its start value";
  tw.Step(29);
  EXPECT_FLOAT_EQ(ScaleOf(go), 1.5f);
  EXPECT_FLOAT_EQ(go->transform()->localScale().z, 1.5f) << "all three axes";

  // Hide, unlike Show, starts from the current value. From 2.5 to 0.5 it loses 2 over 30 frames,
  // so 1 is gone after 15.
  go->transform()->SetLocalScale({2.5f, 2.5f, 2.5f});
  scale->Hide(false);
  tw.Step(15);
  EXPECT_NEAR(ScaleOf(go), 1.5f, 1e-3f) << "half way from 2.5 down to 0.5";
  tw.Step(15);
  EXPECT_FLOAT_EQ(ScaleOf(go), 0.5f);
}

TEST(SimpleAnimSlide, MovesBetweenItsTwoPointsWithOrWithoutARect) {
  for (bool withRect : {true, false}) {
    TestWorld tw;
    SimpleAnimSlide* slide = nullptr;
    GameObject* go = Build(
        [&](GameObject* g) {
          slide = g->AddComponent<SimpleAnimSlide>();
          slide->triggerAnim = TimeTriggerAnim::NotSet;
          slide->SetPosStart({0.f, -600.f});
          slide->SetPosEnd({40.f, 20.f});
        },
        withRect);
    // Reads the anchored position or the local one, whichever the slide moves. Without a rect it
    // also checks that z is 0 at each reading.
    auto position = [&] {
      if (withRect) return Anchored(go);
      engine::Vector3 p = go->transform()->localPosition();
      EXPECT_FLOAT_EQ(p.z, 0.f);
      return Vector2{p.x, p.y};
    };
    EXPECT_EQ(position(), (Vector2{0.f, -600.f})) << withRect;
    // Puts the object far from both points with a z of 7, so the show must return to posStart and
    // also write z back to 0.
    if (!withRect) go->transform()->SetLocalPosition({500.f, 500.f, 7.f});
    slide->Show(false);
    tw.Step(1);
    // After one frame the slide is still in the lower part of its way from -600 to 20. A show
    // starting from 500 would be far above -300.
    EXPECT_LT(position().y, -300.f) << "the show starts at posStart: " << withRect;
    tw.Step(30);
    EXPECT_EQ(position(), (Vector2{40.f, 20.f})) << withRect;

    slide->Hide(true);
    EXPECT_EQ(position(), (Vector2{0.f, -600.f})) << withRect;
    slide->Show(true);
    EXPECT_EQ(position(), (Vector2{40.f, 20.f})) << withRect;
  }
}

TEST(SimpleAnimSlideRelative, OffsetsCountFromWhereItIsOrAsPoints) {
  TestWorld tw;
  SimpleAnimSlideRelative* slide = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    dynamic_cast<engine::RectTransform*>(g->transform())->SetAnchoredPosition({100.f, 100.f});
    slide = g->AddComponent<SimpleAnimSlideRelative>();
    slide->triggerAnim = TimeTriggerAnim::NotSet;
    // Keeps waking from applying the hidden position, so the sums below start from (100, 100).
    slide->hideOnAwake = false;
    slide->SetPosStart({0.f, -200.f});
    slide->SetPosEnd({0.f, 200.f});
  });
  // A timed show applies both offsets in turn: y goes from 100 to 100 - 200 = -100 at once, then
  // travels to -100 + 200 = 100.
  slide->Show(false);
  EXPECT_EQ(Anchored(go), (Vector2{100.f, -100.f})) << "jumps by posStart";
  tw.Step(30);
  EXPECT_EQ(Anchored(go), (Vector2{100.f, 100.f})) << "then travels by posEnd";
  slide->Hide(false);
  tw.Step(30);
  EXPECT_EQ(Anchored(go), (Vector2{100.f, -100.f})) << "a hide travels by posStart";
  // An immediate show adds posEnd alone: y goes from -100 to 100. With the jump by posStart as
  // well it would end at -100.
  slide->Show(true);
  EXPECT_EQ(Anchored(go), (Vector2{100.f, 100.f}));

  // In this mode the two values are points and not offsets, so x leaves 100 and becomes 0.
  slide->moveType = SimpleAnimSlideRelative::MoveType::LocalPosition;
  slide->Hide(true);
  EXPECT_EQ(Anchored(go), (Vector2{0.f, -200.f}));
  slide->Show(false);
  tw.Step(30);
  EXPECT_EQ(Anchored(go), (Vector2{0.f, 200.f}));
}

TEST(SimpleAnimObject, ShowHandsTheCallbackToEveryEnabledComponent) {
  TestWorld tw;
  SimpleAnimObject* object = nullptr;
  SimpleAnimScale* scale = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    g->AddComponent<SimpleAnimFade>()->triggerAnim = TimeTriggerAnim::NotSet;
    scale = g->AddComponent<SimpleAnimScale>();
    scale->triggerAnim = TimeTriggerAnim::NotSet;
    object = g->AddComponent<SimpleAnimObject>();
  });
  int ends = 0;
  object->Show([&] { ++ends; }, false);
  // True as soon as Show is called, while the tweens are still running.
  EXPECT_TRUE(object->HasShown());
  tw.Step(30);
  EXPECT_EQ(ends, 2) << "once per tween";
  EXPECT_FLOAT_EQ(Alpha(go), 1.f);
  EXPECT_FLOAT_EQ(ScaleOf(go), 1.f);

  // Leaves alpha and scale at 0, so the next show reveals which components it reached.
  object->Hide(true);
  EXPECT_FALSE(object->HasShown());
  scale->SetEnabled(false);
  object->Show(true);
  EXPECT_FLOAT_EQ(Alpha(go), 1.f);
  EXPECT_FLOAT_EQ(ScaleOf(go), 0.f) << "a disabled component is skipped";

  scale->SetEnabled(true);
  // Shown directly through the component, so that both values stand at 1 and the skipped Hide
  // below would be noticed if it changed either.
  scale->Show(true);
  go->SetActive(false);
  ends = 0;
  object->Hide([&] { ++ends; }, true);
  EXPECT_EQ(ends, 0) << "components on an inactive object are skipped by Hide";
  EXPECT_FLOAT_EQ(Alpha(go), 1.f);
  EXPECT_FLOAT_EQ(ScaleOf(go), 1.f);
}

TEST(SimpleAnimObject, TimeDurationReadsTheFirstAndSetsEvery) {
  TestWorld tw;
  SimpleAnimObject* object = nullptr;
  SimpleAnimFade* fade = nullptr;
  SimpleAnimScale* scale = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    fade = g->AddComponent<SimpleAnimFade>();
    fade->triggerAnim = TimeTriggerAnim::NotSet;
    fade->timeDuration = 0.6f;
    scale = g->AddComponent<SimpleAnimScale>();
    scale->triggerAnim = TimeTriggerAnim::NotSet;
    object = g->AddComponent<SimpleAnimObject>();
  });
  // The fade was added first, so its 0.6 is the answer; the scale's own length plays no part.
  EXPECT_FLOAT_EQ(object->TimeDuration(), 0.6f);
  EXPECT_EQ(object->GetAnimBase(), fade);

  object->SetTimeDuration(1.f);
  EXPECT_FLOAT_EQ(fade->timeDuration, 1.f);
  EXPECT_FLOAT_EQ(scale->timeDuration, 1.f);
  object->Show(false);
  // 55 frames are 0.917 s of the new 1 s length; the 7 more below make 1.033 s, past its end.
  tw.Step(55);
  EXPECT_LT(Alpha(go), 1.f);
  tw.Step(7);
  EXPECT_FLOAT_EQ(Alpha(go), 1.f);
  EXPECT_FLOAT_EQ(ScaleOf(go), 1.f);
}

TEST(SimpleAnimObject, WithoutComponentsItReportsAndAnswersNothing) {
  TestWorld tw;
  GameObject* go = GameObject::Create("Bare");
  auto* object = go->AddComponent<SimpleAnimObject>();
  EXPECT_EQ(object->GetAnimBase(), nullptr);
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "This SimpleAnimObject does not have any SimpleAnimBase component"));
  EXPECT_FLOAT_EQ(object->TimeDuration(), 0.f);
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "SimpleObject has no SimpleAnimBase"));
  // With nothing to animate both calls must still return normally, and the object must not count
  // as shown after the hide.
  object->Show(false);
  object->Hide(false);
  EXPECT_FALSE(object->HasShown());
}
