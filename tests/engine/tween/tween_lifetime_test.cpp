/*
 * Checks what becomes of tweens when the object, component or world they work on goes away. Mover
 * starts three tweens tied to its object in different ways, with callbacks that write into the
 * component and also count in a global that outlives it. The tests keep copies of the tween
 * handles, destroy the target, step past the end of the frame in which it is freed, and then
 * expect dead handles and an unchanged count.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/tween/dotween.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

int g_calls = 0;  // callbacks run, kept outside the objects that die

// Starts tweens whose callbacks write into the component itself, as game code does: once it
// is freed, any of them running would be a use after free (caught under the asan preset).
class Mover : public Behaviour {
 public:
  // Three ties to the object are covered: move has the transform as its target, sequence depends
  // on it through the DOScale inside, and linked is a plain float tween that knows the object
  // through SetLink alone.
  void Begin() {
    move = DOMove(transform(), Vector3{10.f, 0.f, 0.f}, 2.f)
               .OnUpdate([this] { Note(); })
               .OnComplete([this] { Note(); })
               .OnKill([this] { Note(); });
    Sequence s = Sequence::Create();
    s.Append(DOScale(transform(), 2.f, 1.f)).AppendCallback([this] { Note(); }).AppendInterval(1.f);
    s.OnKill([this] { Note(); });
    sequence = s;
    linked = Tween::To([this] { return level; }, [this](float v) { level = v; Note(); }, 1.f, 2.f)
                 .SetLink(gameObject())
                 .OnKill([this] { Note(); });
  }
  void Note() {
    ++calls;
    ++g_calls;
  }

  Tween move, sequence, linked;
  float level = 0.f;
  int calls = 0;
};

}  // namespace

TEST(TweenLifetime, DestroyingATargetKillsItsTweensWithoutCallbacks) {
  TestWorld tw;
  GameObject* go = GameObject::Create("Mover");
  Mover* mover = go->AddComponent<Mover>();
  mover->Begin();
  tw.Step(10);
  // The handles are copied out because the mover that holds them is freed below.
  Tween move = mover->move, sequence = mover->sequence, linked = mover->linked;
  EXPECT_GT(mover->calls, 0);

  Destroy(go);
  tw.Step();  // the object is still there for this frame's tweens; it is freed at its end
  // Callbacks may still run in the frame of the Destroy, so counting starts again after it.
  g_calls = 0;
  tw.Step(200);
  EXPECT_EQ(g_calls, 0) << "no callback ran after the object was freed, OnKill included";
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FALSE(linked.IsActive());
  EXPECT_EQ(TweenManager::Current()->HeldCount(), 0u) << "the tweens are freed too";
}

TEST(TweenLifetime, ControlsOnATweenWhoseTargetJustDiedDoNotTouchIt) {
  TestWorld tw;
  GameObject* go = GameObject::Create("Box");
  g_calls = 0;
  Tween t = DOLocalMove(go->transform(), Vector3{5.f, 5.f, 0.f}, 1.f).OnComplete([] { ++g_calls; }).OnKill([] {
    ++g_calls;
  });
  Tween restart = DOScale(go->transform(), 3.f, 1.f).SetAutoKill(false);
  tw.Step(5);
  Destroy(go);
  tw.Step();  // freed at the end of this frame, before the tweens notice
  // No step comes between the freeing and these calls. On a live target, Complete and Kill(true)
  // would write the end value and run OnComplete; here they must leave both the target and the
  // callbacks alone.
  t.Complete();
  restart.Restart();
  t.Kill(true);
  EXPECT_EQ(g_calls, 0);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(restart.IsActive());
}

TEST(TweenLifetime, AComponentTargetDiesAloneAndPausedTweensGoToo) {
  TestWorld tw;
  GameObject* go = GameObject::Create("Holder");
  Mover* mover = go->AddComponent<Mover>();
  float level = 0.f;
  Tween t = Tween::To([&] { return level; }, [&](float v) { level = v; }, 1.f, 1.f).SetTarget(mover);
  Tween paused = Tween::To([&] { return level; }, [&](float v) { level = v; }, 1.f, 1.f).SetTarget(mover);
  Tween onObject = DOMoveY(go->transform(), 3.f, 1.f);
  paused.Pause();
  tw.Step(3);
  Destroy(mover);
  tw.Step(2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(paused.IsActive());
  EXPECT_TRUE(onObject.IsActive()) << "the object itself lives on";
}

TEST(TweenLifetime, ASequenceDiesWithTheTargetOfAnyPart) {
  TestWorld tw;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  g_calls = 0;
  Sequence s = Sequence::Create();
  s.Append(DOMoveX(a->transform(), 1.f, 1.f)).Append(DOMoveX(b->transform(), 1.f, 1.f)).AppendCallback([] {
    ++g_calls;
  });
  tw.Step(10);
  // After 10 frames the one-second move of a is still running and the move of b has not had its
  // turn, so a part that is still waiting counts as well.
  Destroy(b);
  tw.Step(200);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(g_calls, 0);
  EXPECT_NE(a->transform()->position().x, 1.f) << "the rest of the sequence stopped too";
}

TEST(TweenLifetime, EndingTheWorldRunsNoCallbacks) {
  g_calls = 0;
  {
    TestWorld tw;
    GameObject* go = GameObject::Create("Box");
    DOMove(go->transform(), Vector3{1.f, 1.f, 0.f}, 1.f).OnKill([] { ++g_calls; }).OnComplete([] { ++g_calls; });
    // Declared after the world, so it goes out of scope first. The tween's lambdas then refer to a
    // float that is gone, and the world must end without calling them.
    float value = 0.f;
    Tween::To([&value] { return value; }, [&value](float v) { value = v; }, 1.f, 1.f).OnKill([] { ++g_calls; });
    tw.Step(3);
    g_calls = 0;
  }
  EXPECT_EQ(g_calls, 0);
}

TEST(TweenLifetime, KillingInsideOnDestroyOfTheTargetIsSafe) {
  class Killer : public Behaviour {
   public:
    void OnDestroy() override { DOKill(transform()); }
  };
  TestWorld tw;
  GameObject* go = GameObject::Create("Box");
  go->AddComponent<Killer>();
  Tween t = DOMoveX(go->transform(), 1.f, 1.f);
  tw.Step();
  Destroy(go);
  tw.Step(2);
  EXPECT_FALSE(t.IsActive());
}
