#include "app/tutorial/hand_pointer_display.h"

#include <cmath>
#include <numbers>

#include "app/tutorial/speech_bubble.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Kestrova::TutorialMaker {

void HandPointerDisplay::Setup(const TutorialData& data, engine::GameObject* initObject) {
  TextDisplay::Setup(data, initObject);
  if (engine::GameObject* speech = bubble.Get()) speech->SetActive(!data.textDialog.empty());
  ApplyPose();
}

HandPointerDisplay::Pose HandPointerDisplay::PoseAt(float phase) const {
  phase -= std::floor(phase);
  Pose pose{};
  // Up at the start of the bob, touching halfway; the ring grows and fades after the touch.
  pose.fingerHeight = bobHeight * 0.5f * (1.f + std::cos(2.f * std::numbers::pi_v<float> * phase));
  if (phase < 0.5f) {
    pose.ringScale = 0.6f;
    pose.ringAlpha = 0.f;
  } else {
    const float spread = (phase - 0.5f) * 2.f;
    pose.ringScale = 0.6f + 0.6f * spread;
    pose.ringAlpha = 1.f - spread;
  }
  return pose;
}

void HandPointerDisplay::Update() { ApplyPose(); }

void HandPointerDisplay::Arrange() {
  engine::RectTransform* canvasRect = SpeechBubble::RootCanvasRect(gameObject());
  if (canvasRect == nullptr) return;
  auto* speech = bubble ? dynamic_cast<engine::RectTransform*>(bubble->transform()) : nullptr;
  SpeechBubble* layout = speechBubble.Get();
  if (speech != nullptr && !m_bubbleOffsetKnown) {
    m_bubbleOffset = speech->anchoredPosition();
    m_bubbleOffset.x = std::abs(m_bubbleOffset.x);
    m_bubbleOffset.y = std::abs(m_bubbleOffset.y);
    m_bubbleOffsetKnown = true;
  }
  const engine::Vector3 tip = canvasRect->InverseTransformPoint(transform()->position());
  const engine::Rect screen = canvasRect->rect();
  m_mirrored = tip.x > screen.xMax() - reachRight;
  // What stands above the tip when the hand points down: the hand at the top of its bob,
  // and the bubble over it when there is one.
  float above = hand ? hand->rect().height + bobHeight : 0.f;
  if (speech != nullptr && bubble->activeSelf() && layout != nullptr) above = m_bubbleOffset.y + layout->Reach();
  m_flipped = tip.y + above > screen.yMax() - (layout != nullptr ? layout->screenMargin : 0.f);
  if (engine::RectTransform* rect = hand.Get()) {
    engine::Vector3 scale = rect->localScale();
    scale.x = m_mirrored ? -std::abs(scale.x) : std::abs(scale.x);
    scale.y = m_flipped ? -std::abs(scale.y) : std::abs(scale.y);
    rect->SetLocalScale(scale);
  }
  // The bubble sits over the middle of the hand, on whichever side the hand reaches.
  if (speech != nullptr) {
    speech->SetAnchoredPosition({m_mirrored ? -m_bubbleOffset.x : m_bubbleOffset.x, m_flipped ? -m_bubbleOffset.y : m_bubbleOffset.y});
    if (layout != nullptr) layout->placement = m_flipped ? SpeechBubble::Placement::Below : SpeechBubble::Placement::Above;
  }
}

void HandPointerDisplay::ApplyPose() {
  const float period = bobPeriod > 0.f ? bobPeriod : 1.f;
  const Pose pose = PoseAt(engine::Time::unscaledTime() / period);
  if (engine::RectTransform* rect = hand.Get()) rect->SetAnchoredPosition({0.f, m_flipped ? -pose.fingerHeight : pose.fingerHeight});
  if (engine::Image* image = ring.Get()) {
    image->transform()->SetLocalScale({pose.ringScale, pose.ringScale, 1.f});
    image->color.a = pose.ringAlpha;
  }
}

}  // namespace Kestrova::TutorialMaker
