#pragma once

#include "app/tutorial/text_display.h"
#include "engine/core/math.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Kestrova::TutorialMaker {

// A hand that points at the step's object and bobs towards it, with a ring that ripples
// out at each touch, and a speech bubble above it when the tutorial has a text. Near the
// screen's right edge the hand reaches left; near its top it points up from below.
class HandPointerDisplay : public TextDisplay {
 public:
  engine::Ref<engine::RectTransform> hand;    // its pivot is the fingertip
  engine::Ref<engine::Image> ring;            // may be empty
  engine::Ref<engine::GameObject> bubble;     // may be empty; shown only with a text
  float bobHeight = 28.f;                     // canvas pixels
  float bobPeriod = 1.1f;                     // seconds of unscaled time
  // The drawing reaches this far to the right of its fingertip; nearer the screen's right
  // edge than that, the hand is mirrored to reach left instead.
  float reachRight = 150.f;

  bool IsMirrored() const { return m_mirrored; }
  // The hand points up from below its target when the screen's top leaves no room above.
  bool IsFlipped() const { return m_flipped; }

  void Setup(const TutorialData& data, engine::GameObject* initObject) override;
  void Update() override;

  // Where the hand and the ring are at `phase` (0..1 of one bob): the fingertip's height
  // above the target, and the ring's scale and alpha.
  struct Pose {
    float fingerHeight;
    float ringScale;
    float ringAlpha;
  };
  Pose PoseAt(float phase) const;

 protected:
  void Arrange() override;

 private:
  void ApplyPose();

  bool m_mirrored = false;
  bool m_flipped = false;
  engine::Vector2 m_bubbleOffset{};
  bool m_bubbleOffsetKnown = false;
};

}  // namespace Kestrova::TutorialMaker
