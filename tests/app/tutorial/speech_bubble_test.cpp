/*
 * Builds a one-screen world in which text bubbles are instantiated under a movable target, then
 * measures where the card and tail land. The fixture's scene callback creates the target, so the
 * scene has to be loaded before Show can be used. Show then places the target, sets the bubble up
 * against it and runs two frames, and the tests read back world corners. The card's size, its
 * place near the screen edges and its tracking of a moving target are checked on a screen 1080
 * wide and 1920 high.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/tutorial/speech_bubble.h"
#include "app/tutorial/text_display.h"
#include "app/tutorial/tutorial_templates.h"
#include "app/ui_kit.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

namespace {

using Kestrova::TutorialMaker::SpeechBubble;
using Kestrova::TutorialMaker::TextDisplay;
using Kestrova::TutorialMaker::TutorialData;

TestWorld::Options WithPackage() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  return options;
}

class SpeechBubbles : public ::testing::Test {
 protected:
  SpeechBubbles() : w(WithPackage()) {}
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    RegisterTutorials(w.world());
    w.world().RegisterScene("Screen", [this](engine::Scene) {
      engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
      target = UiKit::CreateRect(canvas->transform(), "Target");
      // Anchored to the bottom left corner, so an anchored position reads as screen coordinates:
      // (540, 900) is 540 right of the left edge and 900 up.
      target->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    });
    engine::SceneManager::LoadScene("Screen");
    w.Step(2);
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  // A text bubble pointing at the target, placed at (x, y) of the screen.
  TextDisplay* Show(const std::string& text, float x, float y) {
    // Earlier bubbles stay children of the target and move with it, so a test that calls Show in a
    // loop must measure the display just returned.
    target->SetAnchoredPosition({x, y});
    engine::GameObject* made = engine::Instantiate(engine::Resources::Load<engine::Template>("Tutorial/TextBubble"),
                                                   target->transform());
    auto* display = made->GetComponent<TextDisplay>();
    TutorialData data;
    data.id = "Bubble";
    data.textDialog = text;
    display->Setup(data, target->gameObject());
    w.Step(2);
    return display;
  }

  // Corner 0 is the bottom left, 1 the top left and 2 the top right, which is how the tests read
  // the left, top and right edges.
  static void CardCorners(TextDisplay* display, engine::Vector3 corners[4]) {
    display->transform()->Find("Bubble/Card")->gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
  }

  TestWorld w;
  engine::RectTransform* target = nullptr;
};

TEST_F(SpeechBubbles, TheCardFitsItsText) {
  TextDisplay* shortOne = Show("Hi!", 540.f, 900.f);
  TextDisplay* longOne = Show("This is a long hint that needs more than one line to say what the player should do next.", 540.f, 900.f);
  const engine::Vector2 shortCard = shortOne->speechBubble->CardSize();
  const engine::Vector2 longCard = longOne->speechBubble->CardSize();
  // Short text is held up to the minimum width and long text down to the maximum, so both widths
  // can be compared exactly.
  EXPECT_EQ(shortCard.x, shortOne->speechBubble->minCardWidth);
  EXPECT_EQ(longCard.x, longOne->speechBubble->maxCardWidth);
  EXPECT_GT(longCard.y, shortCard.y) << "the long text wraps onto more lines";
}

TEST_F(SpeechBubbles, TheCardStaysOnScreenWhileTheTailKeepsItsTip) {
  struct Case {
    float x;
    const char* where;
  };
  const Case cases[] = {{30.f, "at the left edge"}, {200.f, "near the left"}, {540.f, "in the middle"},
                        {900.f, "near the right"}, {1050.f, "at the right edge"}};
  const std::string text = "Tap the dress tab to see every dress you own.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TextDisplay* display = Show(text, c.x, 900.f);
    engine::Vector3 card[4];
    CardCorners(display, card);
    const float margin = display->speechBubble->screenMargin;
    if (c.x > 300.f && c.x < 780.f) {
      EXPECT_NEAR((card[0].x + card[2].x) * 0.5f, c.x, 0.5f) << "room enough: centred over the tip";
    } else {
      // The tail stays under the card's flat edge, so a tip hard at the edge lets the card
      // overhang the margin rather than leave its tail.
      const float keep = SpeechBubble::cornerRadius + SpeechBubble::tailHalfWidth;
      EXPECT_GE(card[0].x, std::min(margin, c.x - keep) - 0.5f);
      EXPECT_LE(card[2].x, std::max(1080.f - margin, c.x + keep) + 0.5f);
    }
    engine::Vector3 tail[4];
    display->transform()->Find("Tail")->gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(tail);
    EXPECT_NEAR((tail[0].x + tail[2].x) * 0.5f, c.x, 0.5f);
    // The half-width difference is the part of the tail's rect on each side that lies outside
    // tailHalfWidth, so it is taken off before comparing with the corner.
    EXPECT_GE(tail[0].x + (SpeechBubble::tailWidth / 2.f - SpeechBubble::tailHalfWidth), card[0].x + SpeechBubble::cornerRadius - 0.5f)
        << "the tail leaves the card's rounded corner alone";
    EXPECT_LE(tail[2].x - (SpeechBubble::tailWidth / 2.f - SpeechBubble::tailHalfWidth), card[2].x - SpeechBubble::cornerRadius + 0.5f);
  }
}

TEST_F(SpeechBubbles, NearTheTopTheCardHangsBelowItsTip) {
  struct Case {
    float y;
    bool below;
  };
  // The side changes somewhere between 1500 and 1700; a tip at 1890 has just 30 units above it.
  const Case cases[] = {{200.f, false}, {1500.f, false}, {1700.f, true}, {1890.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    TextDisplay* display = Show("Your coins are up here.", 540.f, c.y);
    EXPECT_EQ(display->speechBubble->IsBelow(), c.below);
    engine::Vector3 card[4];
    CardCorners(display, card);
    EXPECT_LE(card[1].y, 1920.f);
    EXPECT_GE(card[0].y, 0.f);
    // The card edge facing the tip lies at least tailReach less tailOverlap away from it, with
    // half a unit of slack.
    if (c.below)
      EXPECT_LT(card[1].y, c.y - SpeechBubble::tailReach + SpeechBubble::tailOverlap + 0.5f);
    else
      EXPECT_GT(card[0].y, c.y + SpeechBubble::tailReach - SpeechBubble::tailOverlap - 0.5f);
  }
}

TEST_F(SpeechBubbles, TheBubbleFollowsItsTargetWhenTheScreenMoves) {
  TextDisplay* display = Show("Here!", 300.f, 600.f);
  engine::Transform* overlay = UiKit::CreateRect(target->parent(), "Overlay");
  // Off the target's hierarchy, the bubble is no longer carried along by its parent, so it matches
  // the new position only by tracking the target itself.
  display->transform()->SetParent(overlay, true);
  target->SetAnchoredPosition({700.f, 1000.f});
  w.Step();
  EXPECT_NEAR(display->transform()->position().x, target->position().x, 1e-3f);
  EXPECT_NEAR(display->transform()->position().y, target->position().y, 1e-3f);
}

}  // namespace
