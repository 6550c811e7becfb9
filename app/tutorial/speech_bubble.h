#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Label;
class RectTransform;
}  // namespace engine

namespace Kestrova::TutorialMaker {

// The speech bubble of the tutorial displays. Its rect's pivot is the tip of the tail; the
// card sizes itself to its text, sits above the tip (below it when the screen's top is too
// near) and slides sideways to stay on screen while the tail keeps pointing at the tip.
// Laid out by the display that owns it.
class SpeechBubble : public engine::Component {
 public:
  enum class Placement { Auto, Above, Below };

  // The bubble picture overhangs its card for the shadow, as the panel picture does.
  static constexpr float marginSide = 16.f;
  static constexpr float marginTop = 8.f;
  static constexpr float marginBottom = 32.f;
  // The tail picture: its tip is `tailReach` below its top, which covers the card's rim.
  static constexpr float tailWidth = 96.f;
  static constexpr float tailHeight = 72.f;
  static constexpr float tailReach = 56.f;
  static constexpr float tailOverlap = 5.f;
  static constexpr float tailHalfWidth = 40.f;  // of the drawn tail, inside the picture
  static constexpr float cornerRadius = 48.f;   // of the card

  engine::Ref<engine::RectTransform> face;  // the bubble picture; its card is inside the margins
  engine::Ref<engine::Label> text;
  engine::Ref<engine::RectTransform> tail;  // flipped to point up when the card is below
  Placement placement = Placement::Auto;
  float minCardWidth = 320.f;
  float maxCardWidth = 680.f;
  float minCardHeight = 160.f;
  float maxCardHeight = 420.f;
  float paddingSide = 48.f;    // between the card's edge and the text
  float paddingTop = 28.f;
  float paddingBottom = 28.f;  // more when a hint sits under the text
  float screenMargin = 24.f;   // kept free between the card and the screen's edge

  // The card's width and height for the text now shown.
  engine::Vector2 CardSize() const { return m_cardSize; }
  // How far the card's top is from the tip, in own units.
  float Reach() const { return tailReach - tailOverlap + m_cardSize.y; }
  bool IsBelow() const { return m_below; }
  // Whether the card fits under the screen's top with its tip raised by `extraHeight`.
  bool FitsAbove(float extraHeight) const;
  // Fits the card to the text (when it changed) and keeps it inside the root canvas.
  void Layout();

  // The rect of the root canvas above `object`; null when there is none.
  static engine::RectTransform* RootCanvasRect(const engine::GameObject* object);

 private:
  void FitToText();
  void KeepOnScreen();

  std::string m_fittedText;
  bool m_fitted = false;
  bool m_below = false;
  engine::Vector2 m_cardSize{};
};

}  // namespace Kestrova::TutorialMaker
