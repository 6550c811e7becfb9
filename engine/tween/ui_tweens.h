#pragma once

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Tween shortcuts on UI components. Each tween has the component as its target, so it dies
// with it and DOKill(component) ends it. A null component logs an error and answers a dead
// handle. Durations are in seconds (units per second when speed-based).

// Anchored position and size delta, in canvas units.
Tween DOAnchorPos(RectTransform* rect, Vector2 endValue, float duration);
Tween DOAnchorPosX(RectTransform* rect, float endValue, float duration);
Tween DOAnchorPosY(RectTransform* rect, float endValue, float duration);
Tween DOSizeDelta(RectTransform* rect, Vector2 endValue, float duration);

// The colour of any graphic (images, labels, raw images), or its alpha alone.
Tween DOColor(Graphic* graphic, Color endValue, float duration);
Tween DOFade(Graphic* graphic, float endAlpha, float duration);
// Fill amount of a filled image, kept in 0..1.
Tween DOFillAmount(Image* image, float endValue, float duration);

// The group's alpha.
Tween DOFade(CanvasGroup* group, float endAlpha, float duration);

}  // namespace engine
