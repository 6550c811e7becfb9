/*
 * Checks how PageSnap lays out pages in a horizontal ScrollRect and moves between them by swipe or
 * by call. PagerScene records two events separately: the page-changed event, which comes as soon
 * as another page is selected, and the change-end event, which comes when the content has come to
 * rest. Position is read from the content's x, where 0, −400 and −800 are the three resting
 * places. The tests drag, release and then let 0.3 seconds pass, which is enough for a snap to
 * finish.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"
#include "engine/ui/page_snap.h"
#include "tests/engine/ui/ui_widgets_fixture.h"

using namespace engine;
using namespace widgets;

namespace {

// Three 400-wide pages in a 400×600 pager in the middle of the screen (x 70..470); page i
// shows when the content sits at x = −400 i.
struct PagerScene {
  UiHarness ui{540, 960};
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  ScrollRect* scroll = nullptr;
  PageSnap* pager = nullptr;
  std::vector<int> changed, ended;
  Subscription onChanged, onEnded;

  // The starting page and both handlers are set before the first frame, so the pager starts on the
  // right page and anything it fired while starting would be recorded.
  explicit PagerScene(int startingScreen = 0) {
    // The content begins only one viewport wide and the pages at 100×100; giving them their real
    // sizes is the pager's work.
    scroll = MakeScrollRect(canvas->transform(), "Pager", {0, 0}, {400, 600}, {400, 600});
    scroll->vertical = false;
    const Color colours[] = {kPink, kMint, kSky};
    for (int i = 0; i < 3; ++i)
      Panel(Box("Page" + std::to_string(i), scroll->content(), {0, 0}, {100, 100}), colours[i], false);
    pager = scroll->gameObject()->AddComponent<PageSnap>();
    pager->startingScreen = startingScreen;
    onChanged = pager->OnSelectionPageChangedEvent.Subscribe([this](int p) { changed.push_back(p); });
    onEnded = pager->OnSelectionChangeEndEvent.Subscribe([this](int p) { ended.push_back(p); });
    ui.world.Step();
  }
  float x() const { return scroll->content()->anchoredPosition().x; }
  // Presses at `from`, then moves through `points` one frame each, without releasing.
  void Drag(Vector2 from, std::initializer_list<float> xs) {
    ui.driver->Press(from);
    ui.world.Step();
    // Each point gets its own frame because the first move only begins the drag. The content moves
    // by the distance from that point to the later ones.
    for (float px : xs) {
      ui.driver->Move({px, from.y});
      ui.world.Step();
    }
  }
  void Release() {
    ui.driver->Release();
    ui.world.Step();
  }
};

}  // namespace

TEST(UiWidgetsPageSnap, PagesAreLaidOutOneViewportWideAndTheStartingScreenShows) {
  PagerScene scene(1);
  EXPECT_EQ(scene.pager->PageCount(), 3);
  EXPECT_EQ(scene.pager->CurrentPage(), 1);
  EXPECT_FLOAT_EQ(scene.x(), -400.f);
  // Three pages of 400 make 1200.
  EXPECT_FLOAT_EQ(scene.scroll->content()->rect().width, 1200.f);
  for (RectTransform* page : scene.pager->Pages()) {
    EXPECT_FLOAT_EQ(page->rect().width, 400.f);
    EXPECT_FLOAT_EQ(page->rect().height, 600.f);
  }
  // Opening on page 1 is not a change of page, so listeners hear nothing and must set their own
  // first state.
  EXPECT_TRUE(scene.changed.empty());
  EXPECT_TRUE(scene.ended.empty());
}

TEST(UiWidgetsPageSnap, ASwipePastTheThresholdFlipsOnePageAndFiresEachEventOnce) {
  PagerScene scene;
  scene.Drag({400, 480}, {370, 300});  // the drag begins at 370: the pages move 70 left
  // Halfway to the next page is −200, so at −70 the first page is still the nearer one.
  EXPECT_FLOAT_EQ(scene.x(), -70.f);
  EXPECT_TRUE(scene.changed.empty()) << "still nearer the first page";
  // The scale stays at 0 for the rest of the test, so the swipe back further down also snaps on
  // unscaled time.
  Time::SetTimeScale(0.f);  // the snap runs on unscaled time
  scene.Release();
  // The change is announced on release, while the content is still moving. The end event waits for
  // the arrival.
  EXPECT_EQ(scene.changed, (std::vector<int>{1}));
  EXPECT_TRUE(scene.ended.empty());
  EXPECT_TRUE(scene.pager->isSnapping());

  scene.ui.world.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(scene.x(), -400.f);
  EXPECT_EQ(scene.ended, (std::vector<int>{1}));
  // Ten idle frames would show an event that repeats once the pager is at rest.
  scene.ui.world.Step(10);
  EXPECT_EQ(scene.changed, (std::vector<int>{1}));
  EXPECT_EQ(scene.ended, (std::vector<int>{1}));
  EXPECT_EQ(scene.pager->CurrentPage(), 1);

  // The drag begins at 230 and ends at 300, so the content goes from −400 to −330. That is still
  // nearer page 1, but 70 is enough of a swipe to select page 0.
  scene.Drag({200, 480}, {230, 300});  // 70 back towards the first page
  scene.Release();
  scene.ui.world.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(scene.x(), 0.f);
  EXPECT_EQ(scene.changed, (std::vector<int>{1, 0}));
  EXPECT_EQ(scene.ended, (std::vector<int>{1, 0}));
}

TEST(UiWidgetsPageSnap, AShortDragSnapsBackAndADragPastHalfAPageChangesOnTheWay) {
  PagerScene scene;
  scene.Drag({400, 480}, {370, 330});  // 40 left: under the threshold
  scene.Release();
  scene.ui.world.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(scene.x(), 0.f);
  EXPECT_TRUE(scene.changed.empty());
  EXPECT_EQ(scene.ended, (std::vector<int>{0})) << "the snap back is a change that ended on the same page";

  scene.ended.clear();
  // The drag begins at 420. At 300 the content is at −120 and page 0 is still nearer; at 150 it is
  // at −270, past the −200 halfway mark, so the change fires with the pointer still down. The
  // release must then not announce it again.
  scene.Drag({450, 480}, {420, 300, 150});  // 270 left: the second page is nearer now
  EXPECT_EQ(scene.changed, (std::vector<int>{1}));
  scene.Release();
  scene.ui.world.StepSeconds(0.3);
  EXPECT_EQ(scene.changed, (std::vector<int>{1}));
  EXPECT_EQ(scene.ended, (std::vector<int>{1}));
  EXPECT_FLOAT_EQ(scene.x(), -400.f);
}

TEST(UiWidgetsPageSnap, GoToScreenSnapsStraightThereAndFiresEachEventOnce) {
  PagerScene scene;
  // The change fires inside the call, before a frame has passed; only the movement takes time.
  scene.pager->GoToScreen(2);
  EXPECT_EQ(scene.changed, (std::vector<int>{2})) << "no stop at the page in between";
  scene.ui.world.Step();
  // After one frame the content is somewhere between the two ends, which shows that it travels and
  // does not jump.
  EXPECT_LT(scene.x(), 0.f);
  EXPECT_GT(scene.x(), -800.f);
  scene.ui.world.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(scene.x(), -800.f);
  EXPECT_EQ(scene.ended, (std::vector<int>{2}));

  // Page 2 is the last one. NextScreen does not wrap round to page 0, and neither call here fires
  // an event.
  scene.pager->NextScreen();
  scene.pager->GoToScreen(2);
  scene.ui.world.StepSeconds(0.3);
  EXPECT_EQ(scene.changed.size(), 1u) << "already there: nothing to do";
  EXPECT_EQ(scene.ended.size(), 1u);

  scene.ui.world.ClearLogs();
  // Valid pages are 0 to 2. The request is refused with a warning and the selection stays at 2, as
  // the step back to 1 below confirms.
  scene.pager->GoToScreen(7);
  EXPECT_TRUE(scene.ui.world.Logged(LogType::Warning, "no page 7"));
  scene.pager->PreviousScreen();
  scene.ui.world.StepSeconds(0.3);
  EXPECT_EQ(scene.changed, (std::vector<int>{2, 1}));
  EXPECT_EQ(scene.ended, (std::vector<int>{2, 1}));
  EXPECT_FLOAT_EQ(scene.x(), -400.f);
}

TEST(UiWidgetsPageSnap, APressMidSnapTakesOverAndTheNextReleaseEndsIt) {
  PagerScene scene;
  scene.pager->GoToScreen(1);
  // Three frames leave the snap unfinished, so the press catches the content between two pages.
  scene.ui.world.Step(3);
  scene.Drag({400, 480}, {370, 360});
  EXPECT_FALSE(scene.pager->isSnapping());
  scene.Release();
  scene.ui.world.StepSeconds(0.3);
  // The interrupted snap reports no end of its own; only the one that follows the release does.
  EXPECT_EQ(scene.ended.size(), 1u) << "one end, after the release";
  // Which page wins depends on how far the first snap had come, so the position is compared with
  // whatever page is current.
  EXPECT_FLOAT_EQ(scene.x(), -400.f * static_cast<float>(scene.pager->CurrentPage()));
}
