#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui_kit.h"
#include "app/ui_kit_list.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "tests/support/test_world.h"

namespace {

using UiKit::Anchor;
using engine::Vector2;

// Left, bottom, right, top of a rect in its parent's space.
struct Box {
  float left, bottom, right, top;
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "{" << box.left << ", " << box.bottom << ", " << box.right << ", " << box.top << "}";
}

// A 1000x800 parent centred on the origin, so that world corners are parent corners.
class Parent {
 public:
  Parent() {
    root = engine::GameObject::Create("Parent")->AddComponent<engine::RectTransform>();
    root->SetSizeDelta({1000.f, 800.f});
  }
  engine::RectTransform* Child(const std::string& name, Vector2 size = {}) {
    engine::RectTransform* child = UiKit::CreateRect(root, name);
    child->SetSizeDelta(size);
    return child;
  }
  static Box BoxOf(const engine::RectTransform* rect) {
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
  }
  engine::RectTransform* root = nullptr;
};

TEST(UiKitPlace, EveryAnchorPutsTheRectWhereItsNameSays) {
  TestWorld w;
  Parent parent;
  struct Case {
    Anchor anchor;
    Vector2 size;
    Vector2 inset;
    Box expected;
  };
  const Case cases[] = {
      {Anchor::TopLeft, {100, 50}, {10, 20}, {-490, 330, -390, 380}},
      {Anchor::Top, {100, 50}, {30, 20}, {-20, 330, 80, 380}},
      {Anchor::TopRight, {100, 50}, {10, 20}, {390, 330, 490, 380}},
      {Anchor::Left, {100, 50}, {10, 5}, {-490, -20, -390, 30}},
      {Anchor::Center, {100, 50}, {30, 40}, {-20, 15, 80, 65}},
      {Anchor::Right, {100, 50}, {10, 5}, {390, -20, 490, 30}},
      {Anchor::BottomLeft, {100, 50}, {10, 20}, {-490, -380, -390, -330}},
      {Anchor::Bottom, {100, 50}, {0, 20}, {-50, -380, 50, -330}},
      {Anchor::BottomRight, {100, 50}, {10, 20}, {390, -380, 490, -330}},
      {Anchor::StretchTop, {999, 50}, {10, 20}, {-490, 330, 490, 380}},
      {Anchor::StretchMiddle, {999, 50}, {10, 0}, {-490, -25, 490, 25}},
      {Anchor::StretchBottom, {999, 50}, {10, 20}, {-490, -380, 490, -330}},
      {Anchor::StretchLeft, {100, 999}, {10, 20}, {-490, -380, -390, 380}},
      {Anchor::StretchCenter, {100, 999}, {0, 20}, {-50, -380, 50, 380}},
      {Anchor::StretchRight, {100, 999}, {10, 20}, {390, -380, 490, 380}},
      {Anchor::Stretch, {999, 999}, {10, 20}, {-490, -380, 490, 380}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    engine::RectTransform* rect = UiKit::Place(parent.Child("Rect"), c.anchor, c.size, c.inset);
    EXPECT_EQ(Parent::BoxOf(rect), c.expected);
  }
}

TEST(UiKitPlace, RowsAndColumnsLineUpAsOneBlock) {
  TestWorld w;
  Parent parent;
  struct Case {
    const char* name;
    bool row;
    Anchor anchor;
    Vector2 inset;
    std::vector<Box> expected;
  };
  const Case cases[] = {
      {"row from the top", true, Anchor::Top, {0, 20}, {{-210, 330, -110, 380}, {-100, 300, 100, 380}, {110, 330, 210, 380}}},
      {"row in the bottom left corner", true, Anchor::BottomLeft, {10, 10},
       {{-490, -390, -390, -340}, {-380, -390, -180, -310}, {-170, -390, -70, -340}}},
      {"row in the middle", true, Anchor::Center, {0, 0}, {{-210, -25, -110, 25}, {-100, -40, 100, 40}, {110, -25, 210, 25}}},
      {"column from the top", false, Anchor::Top, {0, 20}, {{-50, 330, 50, 380}, {-100, 240, 100, 320}, {-50, 180, 50, 230}}},
      {"column on the right", false, Anchor::Right, {10, 0},
       {{390, 50, 490, 100}, {290, -40, 490, 40}, {390, -100, 490, -50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<engine::RectTransform*> items = {parent.Child("A", {100, 50}), parent.Child("B", {200, 80}),
                                                 parent.Child("C", {100, 50})};
    if (c.row)
      UiKit::PlaceInRow(items, 10.f, c.anchor, c.inset);
    else
      UiKit::PlaceInColumn(items, 10.f, c.anchor, c.inset);
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(Parent::BoxOf(items[i]), c.expected[i]) << i;
  }
}

TEST(UiKitGrid, ALastRowThatIsNotFullSitsInTheMiddle) {
  TestWorld w;
  Parent parent;
  const UiKit::CardGrid cards{{200.f, 100.f}, {20.f, 10.f}, 3};
  EXPECT_FLOAT_EQ(cards.Height(0), 0.f);
  EXPECT_FLOAT_EQ(cards.Height(3), 100.f);
  EXPECT_FLOAT_EQ(cards.Height(5), 210.f);
  for (int count : {3, 4, 5}) {
    SCOPED_TRACE(count);
    engine::GridLayoutGroup* grid = UiKit::CreateGrid(parent.root, "Grid", cards, 640.f, count);
    auto* gridRect = UiKit::RectOf(grid);
    EXPECT_FLOAT_EQ(gridRect->sizeDelta().y, cards.Height(count));
    std::vector<engine::RectTransform*> cards;
    for (int i = 0; i < count; ++i) cards.push_back(UiKit::CreateRect(gridRect, "Card" + std::to_string(i)));
    UiKit::CentreLastRow(grid);
    gridRect->ForceRebuildLayout();
    const Box first = Parent::BoxOf(cards[0]);
    EXPECT_FLOAT_EQ(first.left, -320.f) << "full rows start at the left";
    const int last = count % 3 == 0 ? 3 : count % 3;
    float left = 1e9f, right = -1e9f;
    for (int i = count - last; i < count; ++i) {
      const Box box = Parent::BoxOf(cards[static_cast<size_t>(i)]);
      EXPECT_FLOAT_EQ(box.top - box.bottom, 100.f);
      EXPECT_FLOAT_EQ(box.top, first.top - (count > 3 ? 110.f : 0.f));
      left = std::min(left, box.left);
      right = std::max(right, box.right);
    }
    EXPECT_NEAR(left + right, 0.f, 0.01f) << "the last row is centred";
    engine::Destroy(grid->gameObject());
    w.Step();
  }
}

TEST(UiKitList, CellsComeBackFromThePoolAndAreBoundInOrder) {
  TestWorld w;
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
  int built = 0;
  UiKit::PooledList* list = UiKit::CreatePooledList(canvas->transform(), "List", {{300.f, 120.f}, {20.f, 20.f}, 2},
                                                    [&built](engine::Transform* parent) {
                                                      ++built;
                                                      engine::Label* label = UiKit::CreateLabel(parent, "Cell", "");
                                                      return label->gameObject();
                                                    });
  UiKit::Place(UiKit::RectOf(list), Anchor::Center, {640.f, 400.f});
  auto bind = [](engine::GameObject& cell, int index) {
    cell.GetComponent<engine::Label>()->SetText("Item " + std::to_string(index));
  };
  list->Show(5, bind);
  EXPECT_EQ(built, 5);
  EXPECT_EQ(list->count(), 5);
  w.Step();
  EXPECT_FLOAT_EQ(list->content()->rect().height, 3.f * 120.f + 2.f * 20.f) << "the content grows with its rows";

  list->Show(3, bind);
  EXPECT_EQ(built, 5) << "cells are reused";
  EXPECT_EQ(list->pool()->activeCount(), 3);
  EXPECT_EQ(list->pool()->pooledCount(), 2);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(list->CellAt(i), nullptr);
    EXPECT_EQ(list->CellAt(i)->GetComponent<engine::Label>()->text(), "Item " + std::to_string(i));
  }
  EXPECT_EQ(list->CellAt(3), nullptr);
  w.Step();
  EXPECT_FLOAT_EQ(list->content()->rect().height, 2.f * 120.f + 20.f);

  list->Show(7, bind);
  EXPECT_EQ(built, 7);
  EXPECT_EQ(list->CellAt(6)->GetComponent<engine::Label>()->text(), "Item 6");
  w.Step();
  list->scrollRect()->SetVerticalNormalizedPosition(0.f);
  w.Step();
  list->Show(7, bind);
  w.Step();
  EXPECT_FLOAT_EQ(list->scrollRect()->verticalNormalizedPosition(), 1.f) << "a new list shows its top";
}

TEST(UiKitText, FittedTextKeepsToItsBox) {
  TestWorld w;
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
  struct Case {
    const char* text;
    UiKit::TextFit fit;
    bool wraps;        // wrapping once fitted
    bool shrinks;      // below the style's size
  };
  const Case cases[] = {
      {"Short", UiKit::TextFit::OneLineElseWrap, false, false},
      {"A caption a little too long", UiKit::TextFit::OneLineElseWrap, false, true},
      {"A sentence far too long to ever fit on one line of this narrow box at all", UiKit::TextFit::OneLineElseWrap,
       true, false},
      {"A caption a little too long", UiKit::TextFit::OneLine, false, false},
      {"Messages wrap", UiKit::TextFit::Lines, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Label* label = UiKit::CreateLabel(canvas->transform(), "Label", c.text, UiKit::TextStyle::Title);
    UiKit::Place(label->rectTransform(), Anchor::Center, {600.f, 200.f});
    UiKit::FitText(label, c.fit, 30);
    EXPECT_EQ(label->horizontalOverflow == engine::HorizontalWrapMode::Wrap, c.wraps);
    EXPECT_EQ(label->fontSize < UiKit::Metrics::TitleSize, c.shrinks);
    EXPECT_GE(label->fontSize, 30);
    const engine::TextMesh& mesh = label->mesh();
    EXPECT_FALSE(mesh.truncated);
    if (!c.wraps) {
      EXPECT_EQ(mesh.lines.size(), 1u);
      EXPECT_LE(mesh.preferredWidth, 601.f);
    }
    engine::Destroy(label->gameObject());
  }
}

}  // namespace
