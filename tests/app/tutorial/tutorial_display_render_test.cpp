/*
 * Draws tutorial displays over a plain screen with the software renderer, once per language, and
 * checks both layout and pixels. A scene callback builds the screen and a step whose bubble goes
 * through the tutorial manager, while the hand pointers are instantiated and set up directly,
 * which lets several displays be visible together. After a fixed number of frames the screen is
 * captured, saved as a picture and compared with what the objects report about their own corners.
 * A separate test checks the hand's motion by phase, with no world at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "app/tutorial/hand_pointer_display.h"
#include "app/tutorial/speech_bubble.h"
#include "app/tutorial/text_display.h"
#include "app/tutorial/tutorial_manager.h"
#include "app/tutorial/tutorial_step.h"
#include "app/tutorial/tutorial_templates.h"
#include "app/ui_kit.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

namespace {

using Kestrova::TutorialMaker::HandPointerDisplay;
using Kestrova::TutorialMaker::TextDisplay;
using Kestrova::TutorialMaker::TutorialData;
using Kestrova::TutorialMaker::TutorialStep;

TestWorld::Options RenderOptions() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = TestWorld::Rendering::Software;
  options.engineSystems = true;
  return options;
}

// A plain screen of cards with a button at the bottom, for the displays to point at.
void BuildPlainScreen(engine::Transform* root) {
  UiKit::Stretch(UiKit::CreateImage(root, "Background", "", UiKit::Colors::Cream)->rectTransform());
  engine::Image* band = UiKit::CreateImage(root, "TopBand", "", UiKit::Colors::Rose);
  engine::RectTransform* bandRect = band->rectTransform();
  bandRect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  bandRect->SetPivot({0.5f, 1.f});
  // With the anchors spanning the full width, a size delta of 0 means as wide as the parent; the
  // height is a plain 220 hung from the top edge.
  bandRect->SetSizeDelta({0.f, 220.f});
  UiKit::Stretch(UiKit::CreateLabel(bandRect, "Title", "Dress Room", UiKit::TextStyle::Title, UiKit::Colors::OnAccent)
                     ->rectTransform());
  for (int i = 0; i < 6; ++i) {
    engine::RectTransform* card = UiKit::CreatePanel(root, "Card" + std::to_string(i), {300.f, 300.f});
    // The column is i % 3 and the row i / 3 in whole numbers: card 4 is column 1, row 1, so it
    // sits at (-340 + 340, 420 - 360) = (0, 60), and card 3 at (-340, 60).
    card->SetAnchoredPosition({-340.f + 340.f * static_cast<float>(i % 3), 420.f - 360.f * static_cast<float>(i / 3)});
  }
  engine::Button* save = UiKit::CreateButton(root, "SaveButton", "Save", UiKit::ButtonStyle::Primary, {480.f, 152.f});
  auto* saveRect = save->gameObject()->GetComponent<engine::RectTransform>();
  saveRect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  saveRect->SetAnchoredPosition({0.f, 200.f});
}

// Takes the same coordinates as world corners, with fractions cut off.
engine::Color PixelAt(const engine::Texture2D& screen, engine::Vector2 point) {
  return screen.GetPixel(static_cast<int>(point.x), static_cast<int>(point.y));
}

class TutorialDisplayPicture : public ::testing::TestWithParam<const char*> {
 protected:
  TutorialDisplayPicture() : w(RenderOptions()) {}
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    RegisterLocalization(w.world());
    RegisterTutorials(w.world());
    // Set before the test loads the scene, so the displays are built in the language under test.
    LocalizationController::SetLanguage(GetParam());
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }
  TestWorld w;
};

TEST_P(TutorialDisplayPicture, BubbleAndHandOverAPlainScreen) {
  const std::string language = GetParam();
  const bool japanese = language == "Japanese";
  engine::Ref<TutorialStep> step;
  engine::Ref<HandPointerDisplay> hand;
  engine::Ref<HandPointerDisplay> talkingHand;
  w.world().RegisterScene("Screen", [&](engine::Scene) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
    engine::Transform* root = canvas->transform();
    BuildPlainScreen(root);
    engine::RectTransform* overlay = UiKit::CreateRect(root, "Overlay");
    UiKit::Stretch(overlay);

    // The bubble points at the top of the save button.
    engine::RectTransform* anchor = UiKit::CreateRect(w.Find("Screen/Canvas/SaveButton")->transform(), "BubbleAnchor");
    // Pinned to the middle of the button's top edge and raised 4 units; as the step lives on this
    // object, it is also the point the tail tip is compared with at the end.
    anchor->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    anchor->SetAnchoredPosition({0.f, 4.f});
    step = anchor->gameObject()->AddComponent<TutorialStep>();
    // The display goes under the overlay, which is why the lookups below go through
    // Overlay/TextBubble and not through the button.
    step->displayContainer = overlay;
    step->m_Data.id = "Picture_Save";
    step->m_Data.textDialog = japanese ? "かわいいコーデができたら、ここで保存しよう！" : "Love this look? Tap Save to keep your doll!";
    step->m_Data.displayObject = engine::Resources::Load<engine::Template>("Tutorial/TextBubble");
  });
  engine::SceneManager::LoadScene("Screen");
  w.Step(2);
  ASSERT_TRUE(step && step->IsInitialized());

  // Hands shown by hand, beside the one tutorial the manager lets show: one alone over a
  // card, one with a few words over another.
  auto handTemplate = engine::Resources::Load<engine::Template>("Tutorial/HandPointer");
  engine::Transform* overlay = w.Find("Screen/Canvas/Overlay")->transform();
  for (int i : {1, 0}) {  // cards 4 and 3: the middle one, and the left one with a few words
    engine::GameObject* made = engine::Instantiate(handTemplate, overlay);
    ASSERT_NE(made, nullptr);
    auto* display = made->GetComponent<HandPointerDisplay>();
    // The overlay is stretched over the root, the cards' parent, so a card's anchored position can
    // be copied to the hand unchanged.
    made->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        w.Find("Screen/Canvas/Card" + std::to_string(i + 3))->GetComponent<engine::RectTransform>()->anchoredPosition());
    TutorialData data;
    data.id = "Picture_Hand" + std::to_string(i);
    if (i == 0) data.textDialog = japanese ? "これを選んでね" : "Pick this one";
    display->Setup(data, nullptr);
    (i == 0 ? talkingHand : hand) = display;
  }
  // And one at the top right corner of the screen, with a word to say.
  engine::GameObject* edgeMade = engine::Instantiate(handTemplate, overlay);
  ASSERT_NE(edgeMade, nullptr);
  auto* edgeRect = edgeMade->GetComponent<engine::RectTransform>();
  edgeRect->SetAnchors({0.f, 0.f}, {0.f, 0.f});
  // With the anchors at the bottom left, this is 80 units from the right edge and 140 below the
  // top of the 1080 by 1920 screen, close enough to need both mirroring and flipping.
  edgeRect->SetAnchoredPosition({1000.f, 1780.f});
  engine::Ref<HandPointerDisplay> edgeHand = edgeMade->GetComponent<HandPointerDisplay>();
  TutorialData edgeData;
  edgeData.id = "Picture_Edge";
  edgeData.textDialog = japanese ? "新着！" : "New!";
  edgeHand->Setup(edgeData, nullptr);
  w.Step(44);  // the hands are past their touch, with the ring spreading

  EXPECT_FALSE(hand->bubble->activeSelf()) << "no text, no bubble";
  EXPECT_FALSE(hand->IsMirrored());
  EXPECT_FALSE(talkingHand->IsFlipped());
  ASSERT_TRUE(edgeHand->IsMirrored()) << "at the right edge the hand reaches left";
  ASSERT_TRUE(edgeHand->IsFlipped()) << "at the top the hand points up from below";
  EXPECT_TRUE(edgeHand->speechBubble->IsBelow());
  engine::Vector3 edgeCorners[4];
  edgeHand->hand->GetWorldCorners(edgeCorners);
  for (const engine::Vector3& corner : edgeCorners) {
    EXPECT_GE(corner.x, 0.f);
    EXPECT_LE(corner.x, 1080.f);
    EXPECT_LE(corner.y, 1920.f);
  }
  EXPECT_TRUE(talkingHand->bubble->activeSelf());
  auto screen = w.CaptureScreen();
  ASSERT_TRUE(screen);
  // The language in the name keeps the two runs from overwriting each other's picture.
  TestWorld::SavePng(*screen, "tutorial_displays_" + language);

  auto* hint = w.Find("Screen/Canvas/Overlay/TextBubble/Bubble/Card/Hint")->GetComponent<engine::Label>();
  EXPECT_EQ(hint->text(), japanese ? "タップして続ける" : "Tap to continue");
  engine::Label* labels[] = {w.Find("Screen/Canvas/Overlay/TextBubble/Bubble/Card/Text")->GetComponent<engine::Label>(), hint,
                             talkingHand->textDialog.Get()};
  for (engine::Label* label : labels) {
    SCOPED_TRACE(label->text());
    const engine::TextMesh& mesh = label->mesh();
    // A label can hold the right text and still draw nothing, so the mesh is checked as well as
    // the string.
    EXPECT_FALSE(mesh.quads.empty());
    EXPECT_FALSE(mesh.truncated) << "every line of the text is drawn";
  }

  // Every card is white inside its rim and stays on the screen; every tail tip is where its
  // display points.
  engine::GameObject* cards[] = {w.Find("Screen/Canvas/Overlay/TextBubble/Bubble/Card"),
                                 talkingHand->bubble->transform()->Find("Bubble/Card")->gameObject(),
                                 edgeHand->bubble->transform()->Find("Bubble/Card")->gameObject()};
  for (engine::GameObject* cardObject : cards) {
    SCOPED_TRACE(cardObject->transform()->parent()->parent()->gameObject()->name());
    ASSERT_NE(cardObject, nullptr);
    engine::Vector3 corners[4];
    cardObject->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    EXPECT_GE(corners[0].x, 0.f);
    EXPECT_LE(corners[2].x, 1080.f);
    EXPECT_GE(corners[0].y, 0.f);
    EXPECT_LE(corners[1].y, 1920.f);
    // The sample lies 80 in from the card's left edge and 16 below its top, past the rim. White
    // sums to 3 over the three channels, so 2.9 leaves a little for rounding.
    const engine::Color inside = PixelAt(*screen, {corners[1].x + 80.f, corners[1].y - 16.f});
    EXPECT_GT(inside.r + inside.g + inside.b, 2.9f);
  }
  const engine::Vector2 tip = TestWorld::ScreenPointOf(step->gameObject());
  engine::Vector3 tail[4];
  w.Find("Screen/Canvas/Overlay/TextBubble/Tail")->GetComponent<engine::RectTransform>()->GetWorldCorners(tail);
  EXPECT_NEAR((tail[0].x + tail[2].x) * 0.5f, tip.x, 1.f);
  // The tip is 16 parts in 72 up from the bottom of the tail's rect: in a rect 72 high starting at
  // y = 100 it would be at 116.
  EXPECT_NEAR(tail[0].y + (tail[1].y - tail[0].y) * (16.f / 72.f), tip.y, 1.f);
}

// Languages other than "Japanese" fall to the English strings in the test, so a third value here
// needs its own expected texts there.
INSTANTIATE_TEST_SUITE_P(Languages, TutorialDisplayPicture, ::testing::Values("English", "Japanese"));

TEST(HandPointerBob, TheFingerTouchesHalfwayAndTheRingRipplesAfter) {
  HandPointerDisplay display;
  struct Case {
    float phase;
    float fingerHeight;
    float ringAlpha;
  };
  // The finger comes down from 28 to 0 over the first half, then rises again. The ring is hidden
  // until the touch at 0.5, where it starts at full strength, and is half faded by 0.75. Phase
  // 1.25 must equal 0.25, so whole cycles wrap.
  const Case cases[] = {{0.f, 28.f, 0.f}, {0.25f, 14.f, 0.f}, {0.5f, 0.f, 1.f}, {0.75f, 14.f, 0.5f}, {1.25f, 14.f, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    HandPointerDisplay::Pose pose = display.PoseAt(c.phase);
    EXPECT_NEAR(pose.fingerHeight, c.fingerHeight, 1e-3f);
    EXPECT_NEAR(pose.ringAlpha, c.ringAlpha, 1e-3f);
  }
  // Sweeps two cycles in steps of a hundredth, to catch an overshoot between the table's points.
  for (float phase = 0.f; phase < 2.f; phase += 0.01f) {
    HandPointerDisplay::Pose pose = display.PoseAt(phase);
    ASSERT_GE(pose.fingerHeight, -1e-4f) << "the finger never goes past the target";
    ASSERT_LE(pose.fingerHeight, display.bobHeight + 1e-4f);
  }
}

}  // namespace
