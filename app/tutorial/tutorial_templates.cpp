/*
 * Builds the tutorial display templates in code and registers them by path. Both builders take
 * their bubble from BuildSpeechBubble, which creates the face, card, text, optional hint and tail
 * and runs a first Layout; they then add a display component, and UseSpeechBubble hands it the
 * parts. The offsets of face and tail derive from SpeechBubble's constants, so card, shadow margin
 * and tail tip stay in line.
 */
#include "app/tutorial/tutorial_templates.h"

#include <string>

#include "app/localization/localization_controller.h"
#include "app/tutorial/hand_pointer_display.h"
#include "app/tutorial/speech_bubble.h"
#include "app/tutorial/text_display.h"
#include "app/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace {

using Kestrova::TutorialMaker::BuildSpeechBubble;
using Kestrova::TutorialMaker::HandPointerDisplay;
using Kestrova::TutorialMaker::SpeechBubble;
using Kestrova::TutorialMaker::SpeechBubbleParts;
using Kestrova::TutorialMaker::TextDisplay;
using Kestrova::TutorialMaker::UseSpeechBubble;

constexpr const char* kHintKey = "TUTORIAL_TAP_TO_CONTINUE";

std::string HintText() {
  std::string hint = LocalizationController::Localize(kHintKey);
  // Before the texts are loaded a lookup answers its key; the player should never read that.
  return hint.empty() || hint == kHintKey ? std::string("Tap to continue") : hint;
}

// The bubble's root is the display's root too, so when TextDisplay moves its own transform to the
// target, the tail's tip lands there.
engine::GameObject* BuildTextBubble(engine::Transform* parent) {
  SpeechBubbleParts bubble = BuildSpeechBubble(parent, "TextBubble", true);
  UseSpeechBubble(*bubble.root->gameObject()->AddComponent<TextDisplay>(), bubble);
  return bubble.root->gameObject();
}

engine::GameObject* BuildHandPointer(engine::Transform* parent) {
  engine::RectTransform* root = UiKit::CreateRect(parent, "HandPointer");
  root->SetSizeDelta({0.f, 0.f});

  engine::Image* ring = UiKit::CreateImage(root, "Ring", "UI/tutorial_ring");
  // Ring, hand and tail take no touches, so they do not block a press on what lies under them.
  ring->raycastTarget = false;
  ring->rectTransform()->SetSizeDelta({160.f, 160.f});

  // The fingertip of the drawing is at (70, 8) from its top left, of 200x240.
  engine::Image* hand = UiKit::CreateImage(root, "Hand", "UI/tutorial_hand");
  hand->raycastTarget = false;
  engine::RectTransform* handRect = hand->rectTransform();
  handRect->SetSizeDelta({200.f, 240.f});
  handRect->SetPivot({70.f / 200.f, 8.f / 240.f});
  handRect->SetAnchoredPosition({0.f, 0.f});

  auto* display = root->gameObject()->AddComponent<HandPointerDisplay>();
  // The x offset of 30 below is 200 / 2 - 70, from the fingertip to the middle of the hand
  // picture.
  SpeechBubbleParts bubble = BuildSpeechBubble(root, "Speech", false);
  // Above the hand at the top of its bob, the tail over the middle of the hand.
  bubble.root->SetAnchoredPosition({30.f, 240.f + display->bobHeight + 8.f});
  bubble.root->SetAsFirstSibling();  // the hand is drawn over the bubble's tail
  display->hand = handRect;
  display->ring = ring;
  display->bubble = bubble.root->gameObject();
  UseSpeechBubble(*display, bubble);
  return root->gameObject();
}

}  // namespace

namespace Kestrova::TutorialMaker {

SpeechBubbleParts BuildSpeechBubble(engine::Transform* parent, const std::string& name, bool withHint) {
  using B = SpeechBubble;
  // Height of the card's lower edge above the tip: 56 - 5 = 51.
  const float cardBottom = B::tailReach - B::tailOverlap;
  engine::RectTransform* root = UiKit::CreateRect(parent, name);
  root->SetPivot({0.5f, 0.f});
  auto* layout = root->gameObject()->AddComponent<SpeechBubble>();

  engine::Image* face = UiKit::CreateImage(root, "Bubble", "UI/tutorial_bubble");
  engine::RectTransform* faceRect = face->rectTransform();
  faceRect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  faceRect->SetPivot({0.5f, 0.f});
  // 51 - 32 = 19, since the picture reaches 32 below the card for its shadow; the Card rect's
  // bottom inset of 32 brings the card back to 51.
  faceRect->SetAnchoredPosition({0.f, cardBottom - B::marginBottom});
  auto* button = face->gameObject()->AddComponent<engine::Button>();

  engine::RectTransform* card = UiKit::CreateRect(faceRect, "Card");
  UiKit::Stretch(card, {B::marginSide, B::marginBottom}, {B::marginSide, B::marginTop});

  engine::Label* text = UiKit::CreateLabel(card, "Text", "", UiKit::TextStyle::Body, UiKit::Colors::Plum);
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 32;
  text->resizeTextMaxSize = UiKit::Metrics::BodySize;
  // The hint spans 26 to 82 above the card's bottom, so 100 leaves 18 free under the text. Must be
  // set before the Stretch below reads it.
  layout->paddingBottom = withHint ? 100.f : 28.f;
  UiKit::Stretch(text->rectTransform(), {layout->paddingSide, layout->paddingBottom}, {layout->paddingSide, layout->paddingTop});

  if (withHint) {
    layout->minCardWidth = 400.f;
    layout->minCardHeight = 200.f;
    engine::Label* hint = UiKit::CreateLabel(card, "Hint", HintText(), UiKit::TextStyle::Small, UiKit::Colors::PlumSoft);
    engine::RectTransform* hintRect = hint->rectTransform();
    hintRect->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    hintRect->SetPivot({0.5f, 0.f});
    // The anchors span the card's width, so the negative delta narrows the hint by the padding on
    // both sides, 96 with the default of 48, in line with the text.
    hintRect->SetSizeDelta({-2.f * layout->paddingSide, 56.f});
    // Scripts with tall lines (Japanese, Thai) must not be cut off by the hint's short rect.
    hint->verticalOverflow = engine::VerticalWrapMode::Overflow;
    hintRect->SetAnchoredPosition({0.f, 26.f});
  } else {
    layout->minCardHeight = 120.f;
  }

  engine::Image* tail = UiKit::CreateImage(root, "Tail", "UI/tutorial_bubble_tail");
  tail->raycastTarget = false;
  engine::RectTransform* tailRect = tail->rectTransform();
  tailRect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  // (72 - 56) / 72, about 0.22: the tip is 16 above the picture's bottom. With the pivot there,
  // position (0, 0) puts the tip on the root's pivot.
  tailRect->SetPivot({0.5f, (B::tailHeight - B::tailReach) / B::tailHeight});
  tailRect->SetSizeDelta({B::tailWidth, B::tailHeight});
  tailRect->SetAnchoredPosition({0.f, 0.f});

  layout->face = faceRect;
  layout->text = text;
  layout->tail = tailRect;
  // Comes after the three refs are set, as Layout works on them.
  layout->Layout();
  return {root, layout, text, button};
}

void UseSpeechBubble(TextDisplay& display, const SpeechBubbleParts& bubble) {
  display.textDialog = bubble.text;
  display.dialogueButton = bubble.button;
  display.speechBubble = bubble.layout;
  // TextDisplay::Setup reads this flag to pick its target, so it has to be set before Setup runs.
  display.followInitObject = true;
}

}  // namespace Kestrova::TutorialMaker

void RegisterTutorials(engine::World& world) {
  // Tutorial assets name these paths in displayObject; after a rename here, an asset with the old
  // path would load without a display.
  world.resources().RegisterTemplate("Tutorial/TextBubble", BuildTextBubble);
  world.resources().RegisterTemplate("Tutorial/HandPointer", BuildHandPointer);
}
