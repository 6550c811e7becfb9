/*
 * Drives the tab bar, the tab controller and its pages through a scene built in code, with probe
 * classes standing in for real pages and buttons. Pages write their callbacks into one shared
 * journal, so a test compares both the calls and their order as a list of strings. Buttons keep
 * just their last look. Tests that care about one action clear the journal after start-up, act on
 * the controller, then step the world until the scroll or fade has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/tab_bar.h"
#include "app/view/tab_button.h"
#include "app/view/tab_controller.h"
#include "app/view/tab_sub_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "tests/app/navigation_harness.h"
#include "tests/support/test_world.h"

namespace {

using Zel::View::TabBar;
using Zel::View::TabButton;
using Zel::View::TabController;
using Zel::View::TabSubController;

class ProbePage : public TabSubController {
 public:
  // Null until the creator assigns it, which can happen only after AddComponent returns. A
  // callback that runs before that is dropped by Note instead of being recorded.
  std::vector<std::string>* journal = nullptr;
  void OnActive(const std::any& data) override {
    // Three kinds of data can be told apart in the journal: a string is written out, as in
    // "OnActive(payload)", a value DataAs can't give as a string becomes "?", and an empty
    // std::any becomes "null".
    const std::string* text = Zel::View::DataAs<std::string>(data);
    Note("OnActive(" + (text ? *text : std::string(data.has_value() ? "?" : "null")) + ")");
  }
  void OnShown() override { Note("OnShown"); }
  void OnHidden() override { Note("OnHidden"); }
  void OnKeyBack() override { Note("OnKeyBack"); }

 private:
  void Note(const std::string& what) {
    // The object's name goes in front because several pages share one journal.
    if (journal != nullptr) journal->push_back(gameObject()->name() + "." + what);
  }
};

class ProbeTab : public TabButton {
 public:
  // "none" tells a button that was never given a look from one that was set to normal.
  std::string state = "none";
  void SetNormal() override { state = "normal"; }
  void SetActive() override { state = "active"; }
};

engine::RectTransform* Rect(engine::Transform* parent, const std::string& name, engine::Vector2 size) {
  engine::RectTransform* rect = UiKit::CreateRect(parent, name);
  rect->SetSizeDelta(size);
  return rect;
}

// The tabs exist before the TabBar component is added, so it finds its children in place. They
// start 100 wide, a width no case below expects, so a bar that leaves them alone can't pass.
TabBar* MakeBar(engine::Transform* parent, int tabs, float width) {
  engine::RectTransform* barRect = Rect(parent, "TabBar", {width, 160.f});
  for (int i = 0; i < tabs; ++i) {
    engine::RectTransform* tab = Rect(barRect, "Tab" + std::to_string(i), {100.f, 160.f});
    tab->gameObject()->AddComponent<ProbeTab>();
  }
  return barRect->gameObject()->AddComponent<TabBar>();
}

// The scene and template callbacks capture this, so a TabScene must stay where it was built for as
// long as its world can run them.
struct TabScene {
  explicit TabScene(int startingScreen = 0) {
    // The key is the folder and name that Load("Extra", ..., "TabPages") asks for, so both must
    // change together.
    w.world().resources().RegisterTemplate("TabPages/Extra", [this](engine::Transform* parent) {
      engine::RectTransform* rect = Rect(parent, "Extra", {10.f, 10.f});
      rect->gameObject()->AddComponent<ProbePage>()->journal = &journal;
      return rect->gameObject();
    });
    w.world().RegisterScene("Tabs", [this, startingScreen](engine::Scene) {
      engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
      engine::RectTransform* pager = Rect(canvas->transform(), "Pager", {900.f, 1200.f});
      auto* scroll = pager->gameObject()->AddComponent<engine::ScrollRect>();
      scroll->vertical = false;
      engine::RectTransform* viewport = Rect(pager, "Viewport", {0.f, 0.f});
      UiKit::Stretch(viewport);
      engine::RectTransform* content = Rect(viewport, "Content", {900.f, 1200.f});
      // Anchor and pivot sit on the same corner, so the content's anchored position is its plain
      // offset from that corner of the viewport.
      content->SetAnchors({0.f, 1.f}, {0.f, 1.f});
      content->SetPivot({0.f, 1.f});
      scroll->SetViewport(viewport);
      scroll->SetContent(content);
      for (int i = 0; i < 3; ++i) Rect(content, "Page" + std::to_string(i), {100.f, 100.f})->gameObject()->AddComponent<ProbePage>()->journal = &journal;
      auto* snap = pager->gameObject()->AddComponent<engine::PageSnap>();
      // The snap and the controller each keep their own starting screen. Both get the same number,
      // otherwise the scroll and the highlighted tab would start on different pages.
      snap->startingScreen = startingScreen;
      TabBar* bar = MakeBar(canvas->transform(), 3, 900.f);
      auto* controller = canvas->gameObject()->AddComponent<TabController>();
      controller->m_StartingScreen = startingScreen;
      controller->m_HorizontalScrollSnap = snap;
      controller->m_TabBar = bar;
    });
    engine::SceneManager::LoadScene("Tabs");
    // Gives the loaded scene two frames to run its start-up, so tests begin with the pages already
    // activated.
    w.Step(2);
  }
  TabController* controller() const { return w.Find("Tabs/Canvas")->GetComponent<TabController>(); }
  std::string TabState(int i) const {
    return w.Find("Tabs/Canvas/TabBar/Tab" + std::to_string(i))->GetComponent<ProbeTab>()->state;
  }
  bool StepUntil(const std::function<bool()>& done) { return nav_test::StepUntil(w, done, 120); }

  TestWorld w;
  std::vector<std::string> journal;
};

// Tabs are laid out from the left edge at -450. With 3 tabs and current 0 the unit is 225: the
// current tab covers -450 to 0 (centre -225), the next 0 to 225 (centre 112.5), the last 225 to
// 450 (centre 337.5).
TEST(TabBar, TheCurrentTabIsTwiceAsWideAsEachOther) {
  struct Case {
    int tabs;
    // May lie past the last tab. With 2 tabs and current 5 none is widened: both stay one unit of
    // 300 wide, and the last 300 of the bar remains empty.
    int current;
    std::vector<float> widths;
    std::vector<float> centres;
  };
  // A 900-wide bar: the unit is 900 / (tabs + 1).
  const Case cases[] = {
      {3, 0, {450.f, 225.f, 225.f}, {-225.f, 112.5f, 337.5f}},
      {3, 1, {225.f, 450.f, 225.f}, {-337.5f, 0.f, 337.5f}},
      {3, 2, {225.f, 225.f, 450.f}, {-337.5f, -112.5f, 225.f}},
      {1, 0, {900.f}, {0.f}},
      {2, 5, {300.f, 300.f}, {-300.f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tabs) + " tabs, current " + std::to_string(c.current));
    // A new world for each case keeps the previous case's canvas out of this one.
    TestWorld w;
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
    TabBar* bar = MakeBar(canvas->transform(), c.tabs, 900.f);
    bar->SetCurrentTab(c.current);
    // The index is kept as given and not clamped, even when no tab has it.
    EXPECT_EQ(bar->CurrentTabIndex(), c.current);
    for (int i = 0; i < c.tabs; ++i) {
      auto* tab = canvas->transform()->Find("TabBar/Tab" + std::to_string(i));
      auto* rect = dynamic_cast<engine::RectTransform*>(tab);
      EXPECT_FLOAT_EQ(rect->rect().width, c.widths[static_cast<size_t>(i)]) << i;
      EXPECT_FLOAT_EQ(rect->anchoredPosition().x, c.centres[static_cast<size_t>(i)]) << i;
      EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0.f);
      EXPECT_EQ(tab->gameObject()->GetComponent<ProbeTab>()->state, i == c.current ? "active" : "normal") << i;
    }
  }
}

TEST(TabController, EveryPageIsActivatedInOrderAndTheStartingTabIsHighlighted) {
  TabScene scene(1);
  // No OnShown appears here, not even for the starting page: start-up activates the pages but
  // doesn't announce one as shown.
  EXPECT_EQ(scene.journal, (std::vector<std::string>{"Page0.OnActive(null)", "Page1.OnActive(null)", "Page2.OnActive(null)"}));
  TabController* tabs = scene.controller();
  ASSERT_EQ(tabs->m_SubControllers.size(), 3u);
  EXPECT_EQ(tabs->CurrentTabIndex(), 1);
  EXPECT_EQ(tabs->Current()->gameObject()->name(), "Page1");
  EXPECT_EQ(tabs->Current()->tab.Get(), tabs);
  EXPECT_EQ(scene.TabState(0), "normal");
  EXPECT_EQ(scene.TabState(1), "active");
  // Each page got what it needs to fade and clip.
  engine::GameObject* page = scene.w.Find("Tabs/Canvas/Pager/Viewport/Content/Page0");
  // The scene gave its pages a ProbePage and nothing else, so both components were added during
  // start-up.
  EXPECT_NE(page->GetComponent<engine::CanvasGroup>(), nullptr);
  ASSERT_NE(page->GetComponent<engine::Mask>(), nullptr);
  EXPECT_FALSE(page->GetComponent<engine::Mask>()->showMaskGraphic) << "an added image must not paint the page";
}

TEST(TabController, APageChangeReachesThePagesOnlyWhenTheScrollArrives) {
  TabScene scene;
  scene.journal.clear();
  TabController* tabs = scene.controller();
  tabs->GoToScreen(2);
  EXPECT_EQ(scene.TabState(2), "active") << "the tab follows at once";
  EXPECT_TRUE(scene.journal.empty());
  auto* snap = tabs->m_HorizontalScrollSnap.Get();
  // Waits for the scroll to rest and for the controller to take the new index, since the pages are
  // told at that point. The new page hears OnShown before the old one hears OnHidden.
  ASSERT_TRUE(scene.StepUntil([&] { return !snap->isSnapping() && tabs->CurrentTabIndex() == 2; }));
  EXPECT_EQ(scene.journal, (std::vector<std::string>{"Page2.OnShown", "Page0.OnHidden"}));

  scene.journal.clear();
  tabs->OnSelectionChangeEndEvent(2);
  EXPECT_TRUE(scene.journal.empty()) << "arriving at the page showing changes nothing";
  // The controller passes its own OnShown and OnKeyBack to the current page alone; the other two
  // pages stay silent.
  tabs->OnShown();
  tabs->OnKeyBack();
  EXPECT_EQ(scene.journal, (std::vector<std::string>{"Page2.OnShown", "Page2.OnKeyBack"}));
}

TEST(TabController, LoadReplacesTheCurrentPageInPlaceAndFadesItIn) {
  TabScene scene;
  TabController* tabs = scene.controller();
  auto* oldRect = dynamic_cast<engine::RectTransform*>(tabs->Current()->transform());
  const engine::Vector2 oldSize = oldRect->sizeDelta();
  const engine::Vector2 oldPosition = oldRect->anchoredPosition();
  // A Ref turns false once its object is destroyed, so it can be tested after the step below,
  // where a raw pointer would dangle.
  engine::Ref<engine::GameObject> old(oldRect->gameObject());
  scene.journal.clear();

  tabs->Load("Extra", std::string("payload"), "TabPages");
  // Both calls happen inside Load. OnShown is missing because it waits for the fade, which has
  // only begun at alpha 0.
  EXPECT_EQ(scene.journal, (std::vector<std::string>{"Page0.OnHidden", "Extra.OnActive(payload)"}));
  TabSubController* page = tabs->Current();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->gameObject()->name(), "Extra");
  EXPECT_EQ(page->tab.Get(), tabs);
  // Taking over the old page's sibling index keeps the pages in the same order as their tabs.
  EXPECT_EQ(page->transform()->GetSiblingIndex(), 0);
  auto* rect = dynamic_cast<engine::RectTransform*>(page->transform());
  EXPECT_EQ(rect->sizeDelta(), oldSize);
  EXPECT_EQ(rect->anchoredPosition(), oldPosition);
  EXPECT_FLOAT_EQ(page->m_CanvasGroup->alpha, 0.f);

  scene.w.Step();
  EXPECT_FALSE(old) << "the old page is gone";
  ASSERT_TRUE(scene.StepUntil([&] { return scene.journal.size() == 3; }));
  EXPECT_EQ(scene.journal.back(), "Extra.OnShown");
  EXPECT_FLOAT_EQ(page->m_CanvasGroup->alpha, 1.f);
}

TEST(TabSubController, APageOnItsOwnActivatesItselfAndShowsAfterAnAnimationsLength) {
  TestWorld w;
  std::vector<std::string> journal;
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
  engine::RectTransform* rect = Rect(canvas->transform(), "Alone", {100.f, 100.f});
  // Inactive while the component is added, so that OnActive waits until the journal is set and
  // isn't lost.
  rect->gameObject()->SetActive(false);
  rect->gameObject()->AddComponent<ProbePage>()->journal = &journal;
  rect->gameObject()->SetActive(true);
  EXPECT_EQ(journal, std::vector<std::string>{"Alone.OnActive(null)"});
  const double length = Zel::View::Manager::SceneAnimationDuration();
  w.StepSeconds(length * 0.5);
  EXPECT_EQ(journal.size(), 1u);
  // Half a length has passed already. The two extra frames absorb the rounding of a time in
  // seconds to whole steps.
  w.StepSeconds(length * 0.5 + 2.0 * w.step());
  EXPECT_EQ(journal, (std::vector<std::string>{"Alone.OnActive(null)", "Alone.OnShown"}));
}

}  // namespace
