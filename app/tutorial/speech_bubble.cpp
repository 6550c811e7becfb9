/*
 * Fits a speech bubble's card to its text and places it above or below the tip, which is this
 * object's own position. Layout refits only for a new text but repositions on each call, since the
 * tip can move. The fit must come first, because KeepOnScreen works from the m_cardSize it leaves.
 */
#include "app/tutorial/speech_bubble.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace Kestrova::TutorialMaker {

void SpeechBubble::Layout() {
  if (!face || !text) return;
  if (!m_fitted || text->text() != m_fittedText) FitToText();
  KeepOnScreen();
}

void SpeechBubble::FitToText() {
  engine::RectTransform* faceRect = face.Get();
  engine::Label* label = text.Get();
  // Measured at the widest card, so that the text wraps only when it must.
  faceRect->SetSizeDelta({maxCardWidth + 2.f * marginSide, maxCardHeight + marginTop + marginBottom});
  const engine::Vector2 wanted = label->preferredSize();
  m_cardSize.x = std::clamp(wanted.x + 2.f * paddingSide + 8.f, minCardWidth, maxCardWidth);
  m_cardSize.y = std::clamp(wanted.y + paddingTop + paddingBottom, minCardHeight, maxCardHeight);
  faceRect->SetSizeDelta({m_cardSize.x + 2.f * marginSide, m_cardSize.y + marginTop + marginBottom});
  if (auto* root = dynamic_cast<engine::RectTransform*>(transform()))
    root->SetSizeDelta({m_cardSize.x + 2.f * marginSide, tailReach - tailOverlap + m_cardSize.y + marginTop});
  label->Refresh();
  // Layout compares only the text, so changed paddings or size limits don't cause a refit by
  // themselves.
  m_fittedText = label->text();
  m_fitted = true;
}

engine::RectTransform* SpeechBubble::RootCanvasRect(const engine::GameObject* object) {
  engine::Canvas* canvas = object->GetComponentInParent<engine::Canvas>();
  if (canvas != nullptr) canvas = canvas->rootCanvas();
  return canvas != nullptr ? dynamic_cast<engine::RectTransform*>(canvas->transform()) : nullptr;
}

// Heights are in the bubble's own units and are scaled to canvas units: at scale 0.5, 200 units
// above a tip at 800 reach 900, which fits under a top of 960 with a margin of 20.
bool SpeechBubble::FitsAbove(float extraHeight) const {
  engine::RectTransform* canvasRect = RootCanvasRect(gameObject());
  if (canvasRect == nullptr) return true;
  const float canvasScale = std::abs(canvasRect->lossyScale().y);
  const float scale = canvasScale != 0.f ? std::abs(transform()->lossyScale().y) / canvasScale : 1.f;
  const float tip = canvasRect->InverseTransformPoint(transform()->position()).y;
  return tip + (extraHeight + Reach()) * scale <= canvasRect->rect().yMax() - screenMargin;
}

void SpeechBubble::KeepOnScreen() {
  engine::RectTransform* faceRect = face.Get();
  engine::RectTransform* canvasRect = RootCanvasRect(gameObject());
  m_below = placement == Placement::Below || (placement == Placement::Auto && canvasRect != nullptr && !FitsAbove(0.f));
  // Below its tip the card hangs from the tail, which then points up.
  const float cardEdge = tailReach - tailOverlap;
  faceRect->SetPivot({0.5f, m_below ? 1.f : 0.f});
  // The face extends past the card by its margins, so they are taken off: with cardEdge 30 and
  // marginBottom 12 the face starts at 18 and the card at 30.
  const float y = m_below ? -cardEdge + marginTop : cardEdge - marginBottom;
  if (engine::RectTransform* tailRect = tail.Get()) {
    engine::Vector3 flip = tailRect->localScale();
    flip.y = m_below ? -std::abs(flip.y) : std::abs(flip.y);
    tailRect->SetLocalScale(flip);
  }
  if (canvasRect == nullptr) {
    faceRect->SetAnchoredPosition({0.f, y});
    return;
  }
  const float canvasScale = std::abs(canvasRect->lossyScale().x);
  const float scale = canvasScale != 0.f ? std::abs(transform()->lossyScale().x) / canvasScale : 1.f;  // canvas units per own unit
  // A bubble scaled to zero keeps its last position; going on would divide by zero below.
  if (scale <= 0.f) return;
  const float tip = canvasRect->InverseTransformPoint(transform()->position()).x;
  const engine::Rect screen = canvasRect->rect();
  const float half = m_cardSize.x * 0.5f * scale;
  // Both limits are shifts of the card's centre from the tip. On a screen from -540 to 540 with
  // margin 20, half 200 and tip 450, highest is -130.
  float lowest = screen.xMin() + screenMargin + half - tip;
  float highest = screen.xMax() - screenMargin - half - tip;
  // A card too wide for the screen is centred on it, which also keeps the clamp's bounds in order.
  if (lowest > highest) lowest = highest = (lowest + highest) * 0.5f;
  // The tail stays under the flat part of the card, clear of its rounded corners; a tip
  // closer to the screen's edge than that lets the card overhang the edge instead.
  const float reach = std::max(0.f, half - (cornerRadius + tailHalfWidth) * scale);
  // The outer clamp wins: if highest is -200 but reach is 160, the shift stops at -160.
  const float shift = std::clamp(std::clamp(0.f, lowest, highest), -reach, reach);
  faceRect->SetAnchoredPosition({shift / scale, y});
}

}  // namespace Kestrova::TutorialMaker
