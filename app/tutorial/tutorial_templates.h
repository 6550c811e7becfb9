#pragma once

#include <string>

namespace engine {
class Button;
class Label;
class RectTransform;
class Transform;
class World;
}  // namespace engine

namespace Kestrova::TutorialMaker {

class SpeechBubble;
class TextDisplay;

struct SpeechBubbleParts {
  engine::RectTransform* root;  // its pivot is the tail's tip
  SpeechBubble* layout;
  engine::Label* text;
  engine::Button* button;  // the card: pressing it presses the display through
};

// The speech bubble of the tutorial displays, in the game's look: a white card with a rose
// rim and a tail, Plum text, and with `withHint` a "Tap to continue" line under the text.
// For displays of the game's own that want the same bubble.
SpeechBubbleParts BuildSpeechBubble(engine::Transform* parent, const std::string& name, bool withHint);
// Gives the bubble's text, button and layout to a display, which then keeps over its step.
void UseSpeechBubble(TextDisplay& display, const SpeechBubbleParts& bubble);

}  // namespace Kestrova::TutorialMaker

// The tutorial displays: "Tutorial/TextBubble" (a speech bubble whose tail tip sits on the
// display's position, pressed through by a tap) and "Tutorial/HandPointer" (a hand whose
// fingertip sits there, with a bubble above it when the tutorial has a text).
void RegisterTutorials(engine::World& world);
