/*
 * Checks the tween shortcuts for UI components: anchored position, size, colour, fade and fill.
 * SetUp builds a panel with a rect, an image and a canvas group, plus a label on a child object,
 * and each test tweens some of them while stepping the world. Most values are compared half way
 * and at the end, at 60 frames a second. The component passed in is also the tween's target, so
 * killing by it or destroying it ends the tween.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/tween/dotween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class TweenUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = GameObject::Create("Panel");
    rect = panel->AddComponent<RectTransform>();
    image = panel->AddComponent<Image>();
    group = panel->AddComponent<CanvasGroup>();
    label = GameObject::Create("Title", rect)->AddComponent<Label>();
  }

  TestWorld tw;
  GameObject* panel = nullptr;
  RectTransform* rect = nullptr;
  Image* image = nullptr;
  CanvasGroup* group = nullptr;
  Label* label = nullptr;
};

}  // namespace

TEST_F(TweenUiTest, AnchoredPositionAndSize) {
  rect->SetAnchoredPosition({100.f, -987.6f});
  DOAnchorPosX(rect, -81.f, 0.5f).SetEase(EaseType::OutBack);
  DOSizeDelta(rect, Vector2{300.f, 50.f}, 0.5f).SetEase(EaseType::Linear);
  tw.Step(15);
  // Half way to 300 is 200, which means that the width started at 100.
  EXPECT_NEAR(rect->sizeDelta().x, 200.f, 1e-2f);
  EXPECT_NEAR(rect->anchoredPosition().y, -987.6f, 1e-3f) << "x alone moves";
  tw.Step(15);
  EXPECT_NEAR(rect->anchoredPosition().x, -81.f, 1e-3f);
  EXPECT_EQ(rect->sizeDelta(), (Vector2{300.f, 50.f}));

  DOAnchorPos(rect, Vector2{0.f, 0.f}, 0.5f);
  // The delay lets this tween begin as the first one ends, so the two do not write y at the same
  // time. It is done after 0.75 s of the 60 frames.
  DOAnchorPosY(rect, 40.f, 0.25f).SetDelay(0.5f);
  tw.Step(60);
  EXPECT_NEAR(rect->anchoredPosition().x, 0.f, 1e-3f);
  EXPECT_NEAR(rect->anchoredPosition().y, 40.f, 1e-3f);
}

TEST_F(TweenUiTest, ASpeedBasedFallEndsOnTime) {
  rect->SetAnchoredPosition({150.f, 2220.f});
  bool landed = false;
  // The third argument is a speed here. The fall from 2220 to -300 is 2520 units, so it takes 2 s,
  // or 120 frames.
  DOAnchorPos(rect, Vector2{150.f, -300.f}, 1260.f)
      .SetSpeedBased()
      .SetEase(EaseType::Linear)
      .SetId(1234)
      .OnComplete([&] { landed = true; });
  tw.Step(60);  // 2520 units at 1260 per second: half way
  EXPECT_NEAR(rect->anchoredPosition().y, 960.f, 0.1f);
  tw.Step(60);
  EXPECT_TRUE(landed);
  EXPECT_NEAR(rect->anchoredPosition().y, -300.f, 1e-3f);
}

TEST_F(TweenUiTest, ColoursFadesAndFill) {
  image->color = Color{1.f, 0.f, 0.f, 1.f};
  label->color = Color::black();
  group->alpha = 0.f;
  image->fillAmount = 0.f;
  DOColor(image, Color{0.f, 0.f, 1.f, 0.5f}, 0.5f).SetEase(EaseType::Linear);
  DOFade(label, 0.f, 0.5f).SetEase(EaseType::Linear);
  DOFade(group, 1.f, 0.5f).SetEase(EaseType::Linear).SetUpdate(true);
  // Both the end value of 2 and the overshoot of OutBack go past a full image, so the fill must be
  // held at 1 during the tween and at its end.
  DOFillAmount(image, 2.f, 0.5f).SetEase(EaseType::OutBack);
  tw.Step(15);
  EXPECT_NEAR(image->color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(image->color.a, 0.75f, 1e-4f);
  EXPECT_NEAR(label->color.a, 0.5f, 1e-4f);
  EXPECT_EQ(label->color.r, 0.f) << "a fade leaves the colour";
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
  EXPECT_LE(image->fillAmount, 1.f) << "the overshoot is held inside 0..1";
  tw.Step(15);
  EXPECT_EQ(image->color, (Color{0.f, 0.f, 1.f, 0.5f}));
  EXPECT_EQ(label->color.a, 0.f);
  EXPECT_EQ(group->alpha, 1.f);
  EXPECT_EQ(image->fillAmount, 1.f);
}

TEST_F(TweenUiTest, TheComponentIsTheTarget) {
  Tween fade = DOFade(group, 1.f, 1.f);
  Tween colour = DOColor(label, Color::white(), 1.f);
  Tween move = DOAnchorPos(rect, Vector2{5.f, 5.f}, 1.f);
  EXPECT_EQ(DOKill(label), 1);
  EXPECT_FALSE(colour.IsActive());
  // Destroys the group component alone; the rect on the same object and its tween carry on until
  // the panel goes.
  Destroy(group);
  tw.Step(3);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_TRUE(move.IsActive());
  Destroy(panel);
  tw.Step(2);
  EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenUiTest, NullComponentsAreReported) {
  // A bare nullptr would not say which DOFade is meant, since labels have one too; the cast picks
  // the canvas group's.
  EXPECT_FALSE(DOFade(static_cast<CanvasGroup*>(nullptr), 1.f, 1.f).IsActive());
  EXPECT_FALSE(DOAnchorPos(nullptr, Vector2{}, 1.f).IsActive());
  EXPECT_TRUE(tw.Logged(LogType::Error, "null component"));
}
