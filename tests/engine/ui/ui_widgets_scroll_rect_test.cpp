/*
 * Checks how a ScrollRect moves its content by drag, inertia, wheel and normalized position, and
 * how it treats the edges. ListScene builds a list of buttons and counts their clicks, so a test
 * can tell a tap from a drag. The main reading is the content's y, which is 0 at the top of the
 * list and grows to 900 at its end. Drags are sent one frame at a time, because both the start of
 * a drag and the release speed depend on movement between frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/ui/ui_widgets_fixture.h"

using namespace engine;
using namespace widgets;

namespace {

// A 400×600 vertical list in the middle of the screen (x 70..470, y 180..780) whose
// 400×1500 content holds ten 150-high rows, each with a button that counts its clicks.
// The content's top starts at the viewport's top, so it can move up by 900.
struct ListScene {
  UiHarness ui{540, 960};
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  // One counter for each of the ten rows built in the constructor; the two numbers have to agree.
  std::vector<int> clicks = std::vector<int>(10, 0);
  std::vector<Subscription> subscriptions;

  // The default content overflows only vertically. Other sizes serve the tests for sideways
  // scrolling and for content that fits, and all ten rows are built whatever the size.
  explicit ListScene(Vector2 contentSize = {400, 1500}) {
    scroll = MakeScrollRect(canvas->transform(), "List", {0, 0}, {400, 600}, contentSize);
    scroll->horizontal = false;
    content = scroll->content();
    for (int i = 0; i < 10; ++i) {
      // Rows hang from the content's top edge and stretch across its width. Row i starts 150·i
      // down, so the last one ends at 1500, the content's default height.
      RectTransform* row = UiHarness::NewRect("Row" + std::to_string(i), content, {0, 1}, {1, 1}, {0.5f, 1.f},
                                              {0, -150.f * i}, {0, 150});
      Button* button = MakeButton(row, "Button", {0, 0}, {360, 130}, i % 2 == 0 ? kPink : kSky);
      // The index is captured by value, so each handler keeps its own row number after the loop
      // has moved on.
      subscriptions.push_back(button->onClick.Subscribe([this, i] { ++clicks[i]; }));
    }
    ui.world.Step();
  }
  float y() const { return content->anchoredPosition().y; }
  int TotalClicks() const {
    int total = 0;
    for (int c : clicks) total += c;
    return total;
  }
  // Presses at `from` and moves by `step` each frame, `frames` times, without releasing.
  void DragBy(Vector2 from, Vector2 step, int frames) {
    ui.driver->Press(from);
    ui.world.Step();
    Vector2 at = from;
    for (int i = 0; i < frames; ++i) {
      at = at + step;
      ui.driver->Move(at);
      ui.world.Step();
    }
  }
  void Release() {
    ui.driver->Release();
    ui.world.Step();
  }
};

}  // namespace

TEST(UiWidgetsScrollRect, ADragMovesTheContentAndClicksNoButtonInside) {
  ListScene scene;
  // Screen y grows upwards, so the first row lies between 630 and 780 and its 130-high button
  // between 640 and 770.
  scene.ui.Click({270, 700});  // a plain tap on the first row's button
  EXPECT_EQ(scene.clicks[0], 1);

  scene.ui.driver->Press({270, 700});
  scene.ui.world.Step();
  scene.ui.driver->Move({270, 760});  // past the drag threshold: the list takes the drag here
  scene.ui.world.Step();
  EXPECT_TRUE(scene.scroll->isDragging());
  // The drag began at 760, so the move to 900 shifts the content by 140 and not by the 200 since
  // the press.
  scene.ui.driver->Move({270, 900});
  scene.ui.world.Step();
  EXPECT_FLOAT_EQ(scene.y(), 140.f) << "the content follows the pointer from where the drag began";
  EXPECT_FLOAT_EQ(scene.content->anchoredPosition().x, 0.f) << "a vertical list never moves sideways";
  // Dropping the speed and switching inertia off before the release lets the last check see the
  // drag's distance alone.
  scene.scroll->StopMovement();
  scene.scroll->inertia = false;
  scene.Release();
  // The one click counted is the plain tap made before the drag.
  EXPECT_EQ(scene.TotalClicks(), 1) << "the drag cancelled the press on the button";
  EXPECT_FALSE(scene.scroll->isDragging());
  scene.ui.world.Step(5);
  EXPECT_FLOAT_EQ(scene.y(), 140.f) << "without inertia it stays where it was let go";
}

TEST(UiWidgetsScrollRect, InertiaCarriesTheContentOnAndSlowsItToAStop) {
  ListScene scene;
  // Clamping rules out a spring back, so the movement after the release comes from inertia alone.
  scene.scroll->movementType = ScrollRect::MovementType::Clamped;
  // Ten moves of 12 give the content a steady upward speed to keep at the release.
  scene.DragBy({270, 300}, {0, 12}, 10);
  scene.Release();
  const float released = scene.y();
  ASSERT_GT(scene.scroll->velocity().y, 100.f);

  std::vector<float> speeds;
  float last = released;
  for (int i = 0; i < 30; ++i) {
    scene.ui.world.Step();
    // Each entry is the distance covered in one frame. Every one must be smaller than the one
    // before, so the content never speeds up or coasts evenly.
    speeds.push_back(scene.y() - last);
    last = scene.y();
  }
  EXPECT_GT(speeds.front(), 0.f) << "the content goes on upwards after the release";
  for (size_t i = 1; i < speeds.size(); ++i) EXPECT_LT(speeds[i], speeds[i - 1]) << "frame " << i;

  scene.ui.world.StepSeconds(5.0);
  // The speed has to be exactly zero, so the slowing down must end in a real stop and not just
  // approach one.
  EXPECT_EQ(scene.scroll->velocity(), (Vector2{0, 0}));
  const float rest = scene.y();
  scene.ui.world.Step(10);
  EXPECT_FLOAT_EQ(scene.y(), rest);
  EXPECT_GT(rest, last);
  // Resting short of 900 shows that the content slowed down by itself and did not run into the
  // end.
  EXPECT_LT(rest, 900.f);

  // A second flick brings the content back into motion, so StopMovement has something to stop.
  scene.DragBy({270, 300}, {0, 15}, 8);
  scene.Release();
  scene.ui.world.Step(3);
  ASSERT_NE(scene.scroll->velocity().y, 0.f);
  scene.scroll->StopMovement();
  const float stopped = scene.y();
  scene.ui.world.Step(5);
  EXPECT_FLOAT_EQ(scene.y(), stopped);
}

TEST(UiWidgetsScrollRect, ClampedContentNeverLeavesItsBounds) {
  ListScene scene;
  scene.scroll->movementType = ScrollRect::MovementType::Clamped;
  scene.ui.driver->Press({270, 600});
  scene.ui.world.Step();
  for (float y : {560.f, 400.f, 250.f, 190.f}) {  // pulling the top down, past the start
    scene.ui.driver->Move({270, y});
    scene.ui.world.Step();
    EXPECT_FLOAT_EQ(scene.y(), 0.f);
  }
  // The same press now goes the other way. With the drag begun at 560, reaching 950 moves the
  // content up by 390, well short of the end.
  for (float y : {400.f, 700.f, 950.f}) {
    scene.ui.driver->Move({270, y});
    scene.ui.world.Step();
  }
  scene.Release();
  // One sweep cannot cover 900 on a screen 960 high, so a second is needed. It begins at 400 and
  // asks for 550 more, about 940 in all, which is cut to 900.
  scene.ui.driver->Press({270, 200});
  scene.ui.world.Step();
  for (float y : {400.f, 700.f, 950.f}) {  // and pushing it up past the end
    scene.ui.driver->Move({270, y});
    scene.ui.world.Step();
    EXPECT_LE(scene.y(), 900.f);
  }
  EXPECT_FLOAT_EQ(scene.y(), 900.f);
  scene.Release();
  scene.ui.world.StepSeconds(2.0);
  EXPECT_FLOAT_EQ(scene.y(), 900.f);
  EXPECT_NEAR(scene.scroll->verticalNormalizedPosition(), 0.f, 1e-5f);
}

TEST(UiWidgetsScrollRect, ElasticContentGivesWayLessThanThePointerAndSpringsBack) {
  ListScene scene;
  scene.DragBy({270, 700}, {0, -100}, 3);  // 300 down past the top (20 of them the threshold)
  const float pulled = scene.y();
  // A negative y means the content has been pulled below the top edge, which leaves a gap above
  // the first row.
  EXPECT_LT(pulled, 0.f);
  EXPECT_GT(pulled, -280.f) << "resistance: less than the pointer moved";
  scene.Release();
  scene.ui.world.StepSeconds(1.0);
  EXPECT_NEAR(scene.y(), 0.f, 1e-3f);
  // The position may be off by a thousandth, but the speed must be exactly zero, so the spring
  // really comes to rest.
  EXPECT_EQ(scene.scroll->velocity(), (Vector2{0, 0}));
}

TEST(UiWidgetsScrollRect, NormalizedPositionsRoundTrip) {
  ListScene scene({1000, 1500});
  // The scene switches sideways scrolling off, so it has to be switched on again for content 1000
  // wide.
  scene.scroll->horizontal = true;
  EXPECT_NEAR(scene.scroll->horizontalNormalizedPosition(), 0.f, 1e-5f) << "left edges meet";
  EXPECT_NEAR(scene.scroll->verticalNormalizedPosition(), 1.f, 1e-5f) << "top edges meet";
  // The cases hold opposite corners and pairs with unequal values, so mixing up the two axes would
  // show.
  const Vector2 cases[] = {{0, 0}, {1, 1}, {0.25f, 0.75f}, {0.5f, 0.1f}, {0.9f, 0.33f}};
  for (const Vector2 c : cases) {
    scene.scroll->SetNormalizedPosition(c);
    const Vector2 back = scene.scroll->normalizedPosition();
    EXPECT_NEAR(back.x, c.x, 1e-4f);
    EXPECT_NEAR(back.y, c.y, 1e-4f);
    // Content 600 wider and 900 taller than the view: its top-left corner moves by those.
    EXPECT_NEAR(scene.content->anchoredPosition().x, -600.f * c.x, 0.01f);
    // Vertical positions count from the bottom, hence the 1 − y. For (0.25, 0.75) the content sits
    // at x = −150 and y = 225.
    EXPECT_NEAR(scene.content->anchoredPosition().y, 900.f * (1.f - c.y), 0.01f);
  }

}

TEST(UiWidgetsScrollRect, ContentThatFitsStaysPut) {
  // The content is 300 high in a view of 600, so there is no overflow for a normalized position to
  // divide up.
  ListScene small({400, 300});
  small.content->SetAnchoredPosition({0, 0});
  small.scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(small.y(), 0.f) << "content that fits has nowhere to go";
  small.scroll->movementType = ScrollRect::MovementType::Clamped;
  // An upward drag would scroll a longer list; here the clamp has to hold the content at 0.
  small.DragBy({270, 700}, {0, 100}, 3);
  EXPECT_FLOAT_EQ(small.y(), 0.f) << "a short list stays at the top its pivot gives it";
}

TEST(UiWidgetsScrollRect, TheWheelScrollsBySensitivityWithinTheEdges) {
  ListScene scene;
  std::vector<Vector2> changes;
  Subscription changed = scene.scroll->onValueChanged.Subscribe([&](Vector2 p) { changes.push_back(p); });
  scene.ui.driver->Hover({270, 480});
  scene.ui.driver->Wheel(-2.f);  // towards the player: further down the list
  scene.ui.world.Step();
  // Two notches move 60, so one is worth 30 with the default sensitivity.
  EXPECT_FLOAT_EQ(scene.y(), 60.f);
  ASSERT_EQ(changes.size(), 1u);
  // With 900 of scroll, 60 is one fifteenth, so the reported position drops from 1 to about 0.933.
  EXPECT_NEAR(changes[0].y, 1.f - 60.f / 900.f, 1e-5f);

  // Five notches back would be 150, but only 60 remain above, so the content stops at 0.
  scene.ui.driver->Wheel(5.f);
  scene.ui.world.Step();
  EXPECT_FLOAT_EQ(scene.y(), 0.f) << "held at the top";
  scene.ui.world.Step(3);
  // The second event belongs to the move back to the top. The three idle frames after it add none.
  EXPECT_EQ(changes.size(), 2u) << "fires only when the content moves";
}
