#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/view/manager.h"
#include "app/view/scene_animation.h"
#include "app/view/tweener.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_player.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/app/navigation_harness.h"

namespace nav_test {
namespace {

using Zel::View::Tweener;
using Ease = Tweener::EaseType;

float Eval(Ease type, float s, float e, float v) { return Tweener::GetEasingFunction(type)(s, e, v); }

TEST(SceneEasing, KnownValues) {
  struct Case {
    Ease type;
    float value;
    float expected;
  };
  // The in-out cubic at a quarter is 4 * 0.25^3 = 0.0625. The two linear rows lie outside 0 to 1
  // and show that progress is clamped: 1.5 gives the end value and -1 the start value.
  const Case cases[] = {
      {Ease::easeOutBounce, 1.f, 1.f},  {Ease::easeInOutExpo, 0.5f, 0.5f}, {Ease::easeInElastic, 0.f, 0.f},
      {Ease::easeInElastic, 1.f, 1.f},  {Ease::easeInQuad, 0.5f, 0.25f},   {Ease::easeOutQuad, 0.5f, 0.75f},
      {Ease::easeInOutCubic, 0.25f, 0.0625f}, {Ease::linear, 1.5f, 1.f},  {Ease::linear, -1.f, 0.f},
      {Ease::easeInOutSine, 0.5f, 0.5f}, {Ease::easeOutElastic, 0.f, 0.f}, {Ease::easeInOutElastic, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Eval(c.type, 0.f, 1.f, c.value), c.expected, 1e-6f) << static_cast<int>(c.type) << " at " << c.value;
  }
  // In its first half the curve is 0.5 * 2^(10 * (2v - 1)); for v = 0.25 that is 0.5 * 2^-5 =
  // 0.015625.
  EXPECT_NEAR(Eval(Ease::easeInOutExpo, 0.f, 1.f, 0.25f), 0.5f * std::pow(2.f, -5.f), 1e-7f);
  EXPECT_GT(Eval(Ease::easeOutBack, 0.f, 1.f, 0.7f), 1.f) << "back overshoots";
}

TEST(SceneEasing, OutOfRangeTypesAreLinear) {
  for (int type : {-1, 32, 40}) {
    // Linear from 2 to 4 at a quarter is 2 + 2 * 0.25 = 2.5, which a float holds exactly, so plain
    // equality is enough.
    EXPECT_EQ(Tweener::GetEasingFunction(type)(2.f, 4.f, 0.25f), 2.5f) << type;
  }
}

TEST(SceneEasing, EveryEaseEndsExactlyOnItsEndValue) {
  // The loop takes the eases to be numbered from 0 up to easeInOutElastic; one numbered above it
  // would not be covered here.
  for (int type = 0; type <= static_cast<int>(Ease::easeInOutElastic); ++type) {
    // Equality is exact on purpose: a rounding rest at progress 1 would leave an animated value
    // just off its target. One range falls through zero, the other is large enough to magnify an
    // error.
    EXPECT_EQ(Tweener::GetEasingFunction(type)(3.f, -7.f, 1.f), -7.f) << "ease " << type;
    EXPECT_EQ(Tweener::GetEasingFunction(type)(0.f, 1080.f, 1.f), 1080.f) << "ease " << type;
  }
}

// A tween that writes down every progress it applies and the frame of its end.
class ProbeTween : public Tweener {
 public:
  // One entry per ApplyProgress call, in call order: the frame number, then the progress.
  std::vector<std::pair<int64_t, float>> applied;
  int64_t endedFrame = -1;
  void ApplyProgress(float progress) override { applied.push_back({engine::Time::frameCount(), progress}); }
  void OnEndAnimation() override { endedFrame = engine::Time::frameCount(); }
};

TEST(SceneTween, TheLastFrameAppliesProgressOneOnceAndEndsInThatFrame) {
  TestWorld w;
  auto* tween = engine::GameObject::Create("Tween")->AddComponent<ProbeTween>();
  tween->SetAnimationDuration(0.283f);
  w.Step();
  engine::Time::SetTimeScale(0.f);  // real time drives it
  tween->Play();
  // 40 steps are about 0.667 s, well past the end at 0.283 s, so a call made after the end would
  // be recorded too.
  w.Step(40);
  ASSERT_FALSE(tween->applied.empty());
  int ones = 0;
  for (auto [frame, progress] : tween->applied) ones += progress == 1.f;
  EXPECT_EQ(ones, 1);
  EXPECT_EQ(tween->applied.back().second, 1.f);
  EXPECT_EQ(tween->applied.back().first, tween->endedFrame);
  EXPECT_FALSE(tween->isPlaying());
  // 0.283 * 60 = 16.98, so the seventeenth frame is the first to reach the end.
  EXPECT_EQ(tween->applied.size(), 17u) << "0.283 s at 60 frames a second";

  auto* instant = engine::GameObject::Create("Instant")->AddComponent<ProbeTween>();
  // With no duration there is nothing to divide the elapsed time by; the tween must go straight to
  // progress 1 and end in its first frame.
  instant->SetAnimationDuration(0.f);
  w.Step();
  instant->Play();
  w.Step();
  ASSERT_EQ(instant->applied.size(), 1u);
  EXPECT_EQ(instant->applied[0].second, 1.f);
  EXPECT_EQ(instant->endedFrame, instant->applied[0].first);
}

// A screen animated by two authored clips on a panel: "Show" moves it in over one second,
// "Hide" moves it out.
std::shared_ptr<engine::AnimationClip> MoveClip(const std::string& name, float from, float to, float length) {
  auto clip = std::make_shared<engine::AnimationClip>(name);
  // The empty path binds the curve to the object that carries the player, here the panel whose x
  // the test reads.
  clip->SetCurve("", engine::AnimatedProperty::LocalPositionX, engine::AnimationCurve::Linear(0.f, from, length, to));
  clip->SetWrapMode(engine::WrapMode::Once);
  return clip;
}

TEST(SceneLegacyAnimation, AOneSecondShowClipPlaysInTheSceneAnimationLength) {
  Journal journal;
  TestWorld w(NavigationOptions());
  w.world().RegisterScene("Main", [&journal](engine::Scene) {
    auto* controller = engine::GameObject::Create("Root")->AddComponent<ProbeController>();
    controller->sceneName = "Main";
    controller->journal = &journal;
  });
  w.world().RegisterScene("Clip", [&journal](engine::Scene) {
    engine::GameObject* root = engine::GameObject::Create("Root");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    engine::GameObject* panel = engine::GameObject::Create("Panel", root->transform());
    auto* player = panel->AddComponent<engine::AnimationPlayer>();
    player->playAutomatically = false;
    player->AddClip(MoveClip("Show", 500.f, 0.f, 1.f), "Show");
    player->AddClip(MoveClip("Hide", 0.f, -500.f, 1.f), "Hide");
    auto* animation = panel->AddComponent<Zel::View::SceneLegacyAnimation>();
    auto* controller = root->AddComponent<ProbeController>();
    controller->sceneName = "Clip";
    controller->journal = &journal;
    controller->Animation = animation;
    animation->m_Controller = controller;
  });
  Zel::View::Manager::Load("Main");
  for (int i = 0; i < 60 && !journal.Has("Main.OnShown"); ++i) w.Step();
  Zel::View::Manager::Add("Clip");
  w.Step();
  engine::GameObject* panel = w.Find("Clip/Root/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->transform()->localPosition().x, 500.f) << "the first pose of the show clip before it is seen";

  int64_t started = -1;
  for (int i = 0; i < 120 && !journal.Has("Clip.OnShown"); ++i) {
    w.Step();
    if (started < 0 && panel->transform()->localPosition().x < 500.f) started = engine::Time::frameCount();
  }
  ASSERT_TRUE(journal.Has("Clip.OnShown"));
  const int64_t frames = journal.FrameOf("Clip.OnShown") - started;
  EXPECT_GE(frames, 16);
  EXPECT_LE(frames, 19) << "about 0.283 s, not the clip's own second";
  EXPECT_NEAR(panel->transform()->localPosition().x, 0.f, 1e-3f);
}

}  // namespace
}  // namespace nav_test
