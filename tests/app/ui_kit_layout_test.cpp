#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/localization/localization_controller.h"
#include "app/ui_kit.h"
#include "app/ui_kit_list.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "tests/support/picture_checks.h"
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

namespace {

// The place a rect shows in a mirror on its parent's middle line.
Box Mirrored(const Box& box) { return {-box.right, box.bottom, -box.left, box.top}; }

void UseLanguage(const std::string& language) {
  LocalizationController::SetLanguage(language);
  UiKit::ApplyLanguage();
}

}  // namespace

// In Arabic and Hebrew every placement of the kit comes out as its left-to-right place seen in
// a mirror, rows running from the right; a place made again is not mirrored twice.
TEST(UiKitDirection, InArabicAndHebrewEveryPlaceIsItsLeftToRightPlaceMirrored) {
  TestWorld w;
  struct Case {
    const char* name;
    std::function<std::vector<engine::RectTransform*>(Parent&)> place;
  };
  const Case cases[] = {
      {"a corner", [](Parent& p) { return std::vector{UiKit::Place(p.Child("A"), Anchor::TopLeft, {100, 50}, {10, 20})}; }},
      {"an edge", [](Parent& p) { return std::vector{UiKit::Place(p.Child("A"), Anchor::Right, {100, 50}, {30, 5})}; }},
      {"off the middle", [](Parent& p) { return std::vector{UiKit::PlaceFromTop(p.Child("A"), 40.f, {100, 50}, 120.f)}; }},
      {"stretched along the left",
       [](Parent& p) { return std::vector{UiKit::Place(p.Child("A"), Anchor::StretchLeft, {100, 0}, {10, 20})}; }},
      {"stretched with uneven insets",
       [](Parent& p) {
         engine::RectTransform* rect = p.Child("A");
         UiKit::Stretch(rect, {124, 0}, {204, 10});
         return std::vector{rect};
       }},
      {"a row from the bottom left",
       [](Parent& p) {
         std::vector items{p.Child("A", {100, 50}), p.Child("B", {200, 80}), p.Child("C", {100, 50})};
         UiKit::PlaceInRow(items, 10.f, Anchor::BottomLeft, {10, 10});
         return items;
       }},
      {"a column on the right",
       [](Parent& p) {
         std::vector items{p.Child("A", {100, 50}), p.Child("B", {200, 80})};
         UiKit::PlaceInColumn(items, 10.f, Anchor::Right, {10, 0});
         return items;
       }},
  };
  for (const char* language : {"Arabic", "Hebrew"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(language) + ", " + c.name);
      engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, "English");
      Parent leftToRight;
      std::vector<Box> expected;
      for (engine::RectTransform* rect : c.place(leftToRight)) expected.push_back(Mirrored(Parent::BoxOf(rect)));

      engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, language);
      ASSERT_EQ(UiKit::CurrentDirection(), UiKit::Direction::RightToLeft);
      Parent rightToLeft;
      std::vector<engine::RectTransform*> rects = c.place(rightToLeft);
      for (size_t i = 0; i < rects.size(); ++i) EXPECT_EQ(Parent::BoxOf(rects[i]), expected[i]) << i;
      engine::Destroy(leftToRight.root->gameObject());
      engine::Destroy(rightToLeft.root->gameObject());
      w.Step();
    }
  }
}

// A screen already up when the language changes lays itself out again: its row, the text that
// starts at its start side, its grid, its bar and its arrow turn to the right in Arabic, and
// all come back to where they were in English.
TEST(UiKitDirection, ALanguageChangeTurnsWhatIsOnScreenAndBack) {
  TestWorld w;
  UseLanguage("English");
  Parent screen;
  engine::RectTransform* row = UiKit::Place(screen.Child("Row"), Anchor::Top, {800, 100}, {0, 20});
  engine::Image* icon = UiKit::CreateImage(row, "Icon", "");
  UiKit::Place(icon->rectTransform(), Anchor::Left, {96, 96});
  engine::Label* caption = UiKit::AlignToStart(UiKit::CreateLabel(row, "Caption", "Music"));
  UiKit::Stretch(caption->rectTransform(), {124, 0}, {40, 0});
  engine::Image* arrow = UiKit::TurnsWithDirection(UiKit::CreateImage(screen.root, "Arrow", ""));
  UiKit::Place(arrow->rectTransform(), Anchor::TopRight, {80, 60}, {10, 10});
  // Where the picture shows, whichever way it is turned.
  auto shown = [](const engine::RectTransform* rect) {
    const Box box = Parent::BoxOf(rect);
    return Box{std::min(box.left, box.right), box.bottom, std::max(box.left, box.right), box.top};
  };
  engine::Slider* bar = UiKit::CreateProgressBar(screen.root, "Bar", {600, 40});
  UiKit::Place(UiKit::RectOf(bar), Anchor::Bottom, {600, 40}, {0, 20});
  bar->SetValueWithoutNotify(0.25f);
  bar->UpdateVisuals();
  engine::GridLayoutGroup* grid = UiKit::CreateGrid(screen.root, "Grid", {{200.f, 100.f}, {20.f, 10.f}, 3}, 640.f, 3);
  engine::RectTransform* firstCard = UiKit::CreateRect(UiKit::RectOf(grid), "Card0");
  UiKit::CreateRect(UiKit::RectOf(grid), "Card1");
  screen.root->ForceRebuildLayout();
  const Box iconBox = Parent::BoxOf(icon->rectTransform()), captionBox = Parent::BoxOf(caption->rectTransform());
  const Box fillBox = Parent::BoxOf(bar->fillRect()), cardBox = Parent::BoxOf(firstCard);
  const Box arrowBox = shown(arrow->rectTransform());
  ASSERT_EQ(arrowBox, (Box{410, 330, 490, 390}));
  ASSERT_LT(iconBox.right, captionBox.left) << "the icon comes first, on the left";

  UseLanguage("Arabic");
  screen.root->ForceRebuildLayout();
  EXPECT_EQ(Parent::BoxOf(icon->rectTransform()), Mirrored(iconBox));
  EXPECT_GT(Parent::BoxOf(icon->rectTransform()).left, Parent::BoxOf(caption->rectTransform()).right)
      << "the icon is on the right of its text";
  EXPECT_EQ(Parent::BoxOf(caption->rectTransform()), Mirrored(captionBox));
  EXPECT_EQ(caption->alignment, engine::TextAnchor::MiddleRight);
  EXPECT_LT(arrow->transform()->localScale().x, 0.f);
  EXPECT_EQ(shown(arrow->rectTransform()), Mirrored(arrowBox)) << "the arrow turns where it stands";
  EXPECT_EQ(Parent::BoxOf(bar->fillRect()), Mirrored(fillBox)) << "the bar fills from the right";
  EXPECT_EQ(Parent::BoxOf(firstCard), Mirrored(cardBox)) << "the grid fills from the right";
  UiKit::Place(icon->rectTransform(), Anchor::Left, {96, 96});
  EXPECT_EQ(Parent::BoxOf(icon->rectTransform()), Mirrored(iconBox)) << "placed again, it is mirrored once";

  UseLanguage("English");
  screen.root->ForceRebuildLayout();
  EXPECT_EQ(Parent::BoxOf(icon->rectTransform()), iconBox);
  EXPECT_EQ(Parent::BoxOf(caption->rectTransform()), captionBox);
  EXPECT_EQ(caption->alignment, engine::TextAnchor::MiddleLeft);
  EXPECT_GT(arrow->transform()->localScale().x, 0.f);
  EXPECT_EQ(shown(arrow->rectTransform()), arrowBox);
  EXPECT_EQ(Parent::BoxOf(bar->fillRect()), fillBox);
  EXPECT_EQ(Parent::BoxOf(firstCard), cardBox);
}

namespace {

// A caption in a box of `width` by 100, at the button size.
engine::Label* Caption(engine::Transform* parent, const std::string& text, float width) {
  engine::Label* label = UiKit::CreateLabel(parent, text, text, UiKit::TextStyle::Button);
  UiKit::Place(label->rectTransform(), Anchor::Center, {width, 100.f});
  return label;
}

// The label fits its box at `size` with its present wrapping.
bool FitsAt(const engine::Label* label, int size) {
  return label->LargestFittingSize(size, size, label->horizontalOverflow, label->rectTransform()->rect().height) > 0;
}

}  // namespace

// Captions that belong together take one size: the largest at which every one still fits,
// not each its own; none goes below the floor, and one too long for a line there wraps.
TEST(UiKitText, ALabelGroupGivesItsMembersOneSizeTheLargestAtWhichAllFit) {
  TestWorld w;
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
  struct Case {
    const char* name;
    std::vector<const char*> captions;
    bool wraps;  // the longest wraps
  };
  const Case cases[] = {
      {"all short", {"OK", "Yes", "No"}, false},
      {"one long", {"OK", "Settings", "A caption too long"}, false},
      {"one too long for a line", {"OK", "A caption far too long for one line"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* group = canvas->gameObject()->AddComponent<UiKit::LabelGroup>();
    std::vector<engine::Label*> labels;
    for (const char* text : c.captions) {
      labels.push_back(Caption(canvas->transform(), text, 420.f));
      group->Add(labels.back(), UiKit::TextFit::OneLineElseWrap, UiKit::Metrics::MinButtonSize);
    }
    int fitted = 0;
    group->onFitted = [&fitted] { ++fitted; };
    group->Fit();
    EXPECT_EQ(fitted, 1);
    const int size = labels.front()->fontSize;
    EXPECT_GE(size, UiKit::Metrics::MinButtonSize);
    EXPECT_LE(size, UiKit::Metrics::ButtonSize);
    bool oneUpFits = size < UiKit::Metrics::ButtonSize;
    for (engine::Label* label : labels) {
      SCOPED_TRACE(label->text());
      EXPECT_EQ(label->fontSize, size) << "one size for every member";
      EXPECT_FALSE(label->resizeTextForBestFit) << "members do not shrink one by one";
      EXPECT_TRUE(picture::Fits(label));
      oneUpFits = oneUpFits && FitsAt(label, size + 1);
    }
    EXPECT_FALSE(oneUpFits) << "one size up, some member would not fit";
    EXPECT_EQ(labels.back()->horizontalOverflow == engine::HorizontalWrapMode::Wrap, c.wraps);
    for (engine::Label* label : labels) engine::Destroy(label->gameObject());
    engine::Destroy(group);
    w.Step();
  }
}

// A popup's title and body keep the ratio of their sizes; body text never goes below its
// floor, and a body that grows takes the height of its lines. The group fits again on its own
// when a text changes.
TEST(UiKitText, ALabelGroupScalesTitleAndBodyTogetherAndFitsAgainWhenATextChanges) {
  TestWorld w;
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
  w.Step();  // the canvas takes the screen's size
  engine::Label* title = UiKit::CreateLabel(canvas->transform(), "Title", "Notice", UiKit::TextStyle::Title);
  UiKit::Place(title->rectTransform(), Anchor::Top, {700.f, 128.f});
  engine::Label* body = UiKit::CreateLabel(canvas->transform(), "Body", "Short.", UiKit::TextStyle::Body);
  UiKit::Place(body->rectTransform(), Anchor::Top, {700.f, 100.f}, {0.f, 200.f});
  auto* group = canvas->gameObject()->AddComponent<UiKit::LabelGroup>();
  group->Add(title, UiKit::TextFit::OneLineElseWrap, UiKit::Metrics::MinTitleSize);
  group->Add(body, UiKit::TextFit::Lines, UiKit::Metrics::MinBodySize, true);
  group->Fit();
  EXPECT_EQ(title->fontSize, UiKit::Metrics::TitleSize);
  EXPECT_EQ(body->fontSize, UiKit::Metrics::BodySize);
  EXPECT_FLOAT_EQ(body->rectTransform()->rect().height, 100.f) << "a body never gets lower than its box";
  const float top = Parent::BoxOf(body->rectTransform()).top;

  title->SetText("A much longer title for the notice");
  w.Step();
  ASSERT_LT(group->scale(), 1.f) << "the next frame fitted the new title";
  EXPECT_EQ(title->fontSize, static_cast<int>(UiKit::Metrics::TitleSize * group->scale() + 1e-3f));
  EXPECT_EQ(body->fontSize, std::max(UiKit::Metrics::MinBodySize,
                                     static_cast<int>(UiKit::Metrics::BodySize * group->scale() + 1e-3f)));
  EXPECT_GE(body->fontSize, UiKit::Metrics::MinBodySize);
  EXPECT_TRUE(picture::Fits(title));

  body->SetText(
      "A message long enough to need many lines, which the body takes by growing its box downwards instead of "
      "shrinking its letters below what a player can read on a phone held at arm's length.");
  w.Step();
  EXPECT_GE(body->fontSize, UiKit::Metrics::MinBodySize);
  EXPECT_GT(body->rectTransform()->rect().height, 100.f);
  EXPECT_TRUE(picture::Fits(body));
  EXPECT_FLOAT_EQ(Parent::BoxOf(body->rectTransform()).top, top) << "it grows downwards";
}
