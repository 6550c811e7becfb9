/*
 * Checks where layout groups, grids and size fitters put their children, using boxes measured from
 * the parent's top-left corner. A test adds a group to the 500×400 panel, fills it with children
 * of known preferred sizes, steps the world so the layout runs, and compares the boxes with sums
 * worked out by hand. When a setting changes afterwards, ForceRebuildLayout applies it without
 * another frame. The last test asks LayoutUtility directly and needs no layout pass.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "tests/engine/ui/ui_core_harness.h"

using namespace engine;

namespace {

// A child's rect measured from its parent's top-left corner, y down, as layouts place them.
struct Box {
  float left, top, width, height;
};

// The parent must be a RectTransform, as the cast result is used unchecked. Local position is the
// child's pivot in the parent's space, and adding the child's own rect offset gives its edges. For
// a centred 100×60 child in a 500×400 parent the left is 0 - 50 + 250 = 200 and the top is 200 -
// (0 + 30) = 170.
Box FromTopLeft(const RectTransform* child) {
  const Rect parent = dynamic_cast<const RectTransform*>(child->parent())->rect();
  const Vector3 p = child->localPosition();
  const Rect r = child->rect();
  return Box{p.x + r.x - parent.x, parent.yMax() - (p.y + r.yMax()), r.width, r.height};
}

void ExpectBox(const RectTransform* child, Box expected, const std::string& what) {
  const Box b = FromTopLeft(child);
  EXPECT_NEAR(b.left, expected.left, 1e-3f) << what << " left";
  EXPECT_NEAR(b.top, expected.top, 1e-3f) << what << " top";
  EXPECT_NEAR(b.width, expected.width, 1e-3f) << what << " width";
  EXPECT_NEAR(b.height, expected.height, 1e-3f) << what << " height";
}

// The rect starts at 100×100, a size that differs from the preferred ones used here, so a child
// the layout skips is easy to tell apart. The default flexible width of -1 gives the child no
// share of spare space.
RectTransform* Child(const std::string& name, Transform* parent, float preferredWidth, float preferredHeight,
                     float flexibleWidth = -1.f) {
  RectTransform* rect = UiHarness::NewCentred(name, parent, {0, 0}, {100, 100});
  auto* element = rect->gameObject()->AddComponent<LayoutElement>();
  element->SetPreferredWidth(preferredWidth);
  element->SetPreferredHeight(preferredHeight);
  element->SetFlexibleWidth(flexibleWidth);
  return rect;
}

struct LayoutScene {
  // One pixel per canvas unit, as the canvas has no scaler.
  UiHarness ui{1080, 1920};
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  RectTransform* panel = UiHarness::NewCentred("Panel", canvas->transform(), {0, 0}, {500, 400});
};

}  // namespace

TEST(UiCoreLayout, VerticalGroupStacksWithPaddingAndSpacing) {
  LayoutScene s;
  auto* group = s.panel->gameObject()->AddComponent<VerticalLayoutGroup>();
  // The first two values are the horizontal padding and the last two the vertical, which leaves
  // 500 - 20 = 480 for the width of a row.
  group->padding = {10, 10, 20, 20};
  group->spacing = 5;
  // The rows need 230 of the panel's 400 units; with expansion on, the spare 170 would be shared
  // out and the rows would not keep their preferred heights.
  group->childForceExpandHeight = false;
  std::vector<RectTransform*> rows{Child("A", s.panel, 80, 50), Child("B", s.panel, 80, 60), Child("C", s.panel, 80, 70)};
  RectTransform* hidden = Child("Hidden", s.panel, 80, 500);
  hidden->gameObject()->SetActive(false);
  RectTransform* ignored = Child("Ignored", s.panel, 80, 500);
  ignored->GetComponent<LayoutElement>()->ignoreLayout = true;
  s.ui.world.Step();
  ExpectBox(rows[0], {10, 20, 480, 50}, "A");
  // The second row starts at 20 + 50 + 5 = 75 and the third at 75 + 60 + 5 = 140. Had the inactive
  // or the ignored child taken part, its 500 units would show in the preferred height below.
  ExpectBox(rows[1], {10, 75, 480, 60}, "B");
  ExpectBox(rows[2], {10, 140, 480, 70}, "C");
  EXPECT_NEAR(group->preferredHeight(), 20 + 50 + 5 + 60 + 5 + 70 + 20, 1e-3f);
  // An ignored child keeps the size it was created with.
  EXPECT_NEAR(ignored->rect().height, 100.f, 1e-3f);

  group->reverseArrangement = true;
  s.panel->ForceRebuildLayout();
  ExpectBox(rows[2], {10, 20, 480, 70}, "C reversed");
}

TEST(UiCoreLayout, HorizontalGroupSharesSpareSpace) {
  struct Case {
    const char* name;
    bool forceExpand;
    float flexibleA;
    Box a, b;
  };
  // With a flexible width of 1 on the first child alone, it takes all the spare space: 100 + 290 =
  // 390. Forced expansion splits it evenly, 100 + 145 = 245 each, so the second child starts at
  // 245 + 10 = 255.
  const Case cases[] = {
      // 500 wide, two 100-wide children 10 apart: 290 spare.
      {"flexible first child", false, 1.f, {0, 0, 390, 400}, {400, 0, 100, 400}},
      {"forced expansion", true, -1.f, {0, 0, 245, 400}, {255, 0, 245, 400}},
      {"no flexibility, aligned left", false, -1.f, {0, 0, 100, 400}, {110, 0, 100, 400}},
  };
  for (const Case& c : cases) {
    // A fresh scene per case, so no children or settings carry over.
    LayoutScene s;
    auto* group = s.panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    group->childForceExpandWidth = c.forceExpand;
    RectTransform* a = Child("A", s.panel, 100, 40, c.flexibleA);
    RectTransform* b = Child("B", s.panel, 100, 40);
    s.ui.world.Step();
    ExpectBox(a, c.a, std::string(c.name) + " A");
    ExpectBox(b, c.b, std::string(c.name) + " B");
  }
}

TEST(UiCoreLayout, ChildAlignmentWithoutControllingSizes) {
  LayoutScene s;
  auto* group = s.panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->childAlignment = TextAnchor::MiddleCenter;
  // The group may now move its children but not resize them, so they keep the sizes they are
  // created with below.
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  RectTransform* a = UiHarness::NewCentred("A", s.panel, {0, 0}, {100, 60});
  RectTransform* b = UiHarness::NewCentred("B", s.panel, {0, 0}, {100, 80});
  s.ui.world.Step();
  // Together the children are 200 wide, so the row starts at (500 - 200) / 2 = 150. Each is
  // centred vertically by its own height: (400 - 60) / 2 = 170 and (400 - 80) / 2 = 160.
  ExpectBox(a, {150, 170, 100, 60}, "A");
  ExpectBox(b, {250, 160, 100, 80}, "B");
}

TEST(UiCoreLayout, GridFillsRowsAndTheFitterSizesTheContent) {
  LayoutScene s;
  auto* grid = s.panel->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 100};
  grid->spacing = {10, 10};
  grid->padding = {5, 5, 5, 5};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  auto* fitter = s.panel->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> cells;
  // Seven cells in three columns make three rows, the last with a single cell. Their own 10×10
  // size is replaced by the grid's cell size.
  for (int i = 0; i < 7; ++i) cells.push_back(UiHarness::NewCentred("Cell" + std::to_string(i), s.panel, {0, 0}, {10, 10}));
  s.ui.world.Step();
  EXPECT_NEAR(s.panel->rect().height, 5 + 3 * 100 + 2 * 10 + 5, 1e-3f);
  // Columns and rows repeat every 100 + 10 units after the padding of 5, so cell 4 sits in column
  // 1 of row 1, at (115, 115).
  for (int i = 0; i < 7; ++i)
    ExpectBox(cells[i], {5.f + 110.f * static_cast<float>(i % 3), 5.f + 110.f * static_cast<float>(i / 3), 100, 100},
              "cell " + std::to_string(i));

  grid->startCorner = GridLayoutGroup::Corner::UpperRight;
  grid->constraint = GridLayoutGroup::Constraint::Flexible;
  s.panel->ForceRebuildLayout();
  // 500 wide with padding fits four columns, filled from the right.
  ExpectBox(cells[0], {5 + 3 * 110, 5, 100, 100}, "first cell from the right");
  // Four columns take 4 × 100 + 3 × 10 = 430 of the 490 units inside the padding. The block stays
  // at the left padding and only the order within it is mirrored, so the rightmost column starts
  // at 335, not at the panel's right edge.
  ExpectBox(cells[4], {5 + 3 * 110, 115, 100, 100}, "fifth cell starts row two");
}

TEST(UiCoreLayout, NestedGroupsAndFittersGrowWithTheirContent) {
  LayoutScene s;
  // A list whose content grows with its rows; each row is a horizontal group of two cells.
  RectTransform* content = UiHarness::NewRect("Content", s.panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->spacing = 4;
  column->childForceExpandHeight = false;
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) {
    RectTransform* row = UiHarness::NewCentred("Row" + std::to_string(i), content, {0, 0}, {10, 10});
    auto* line = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    line->childForceExpandHeight = false;
    // The left cell is the taller one in each row, so it decides the row height: 30, 40 and 50 for
    // the three rows.
    Child("Left", row, 50, 30 + 10.f * static_cast<float>(i));
    Child("Right", row, 50, 20);
    rows.push_back(row);
  }
  s.ui.world.Step();
  // The height has to pass up two levels, from the cells to the rows and from the rows to the
  // fitter: 120 for the rows plus two gaps of 4 is 128.
  EXPECT_NEAR(content->rect().height, 30 + 40 + 50 + 2 * 4, 1e-3f);
  ExpectBox(rows[2], {0, 30 + 4 + 40 + 4, 500, 50}, "third row");
  // The content is anchored to the top of the panel and grows downwards.
  EXPECT_NEAR(FromTopLeft(content).top, 0.f, 1e-3f);
}

TEST(UiCoreLayout, ElementPrioritiesAndMinimumSizes) {
  LayoutScene s;
  RectTransform* rect = UiHarness::NewCentred("R", s.panel, {0, 0}, {10, 10});
  auto* low = rect->gameObject()->AddComponent<LayoutElement>();
  // The second element keeps its default priority, which must rank above 0 for the expectations
  // below to hold.
  low->SetLayoutPriority(0);
  low->SetPreferredWidth(300);
  low->SetMinWidth(50);
  auto* high = rect->gameObject()->AddComponent<LayoutElement>();
  high->SetPreferredWidth(120);
  EXPECT_EQ(LayoutUtility::GetPreferredSize(rect, 0), 120.f);
  // The higher element sets no minimum, so the lower one's 50 still counts; priority is settled
  // for each property by itself.
  EXPECT_EQ(LayoutUtility::GetMinSize(rect, 0), 50.f);
  high->SetMinWidth(200);
  EXPECT_EQ(LayoutUtility::GetPreferredSize(rect, 0), 200.f);  // never below the minimum
  high->SetEnabled(false);
  // A disabled element drops out, and the lower one's 300 takes over again.
  EXPECT_EQ(LayoutUtility::GetPreferredSize(rect, 0), 300.f);
  // Axis 1 is vertical; neither element sets a flexible height, and that reads as zero.
  EXPECT_EQ(LayoutUtility::GetFlexibleSize(rect, 1), 0.f);
}
