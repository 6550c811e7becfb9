/*
 * Builds tweens of single UI properties. Each function turns away a null component, then gives
 * TweenOn a getter, a setter, the end value and the duration, with the component as target. The
 * getter is read when the tween starts, not when the function is called, so a delayed tween sets
 * out from the value in place at that moment.
 */
#include "engine/tween/ui_tweens.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/tween/value_tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

bool Check(const void* component, const char* what) {
  if (component != nullptr) return true;
  Debug::LogError(std::string(what) + " on a null component");
  return false;
}

}  // namespace

// The setters capture raw pointers: the tween's target check runs before every call.

Tween DOAnchorPos(RectTransform* rect, Vector2 endValue, float duration) {
  if (!Check(rect, "DOAnchorPos")) return {};
  return TweenOn<Vector2>(
      rect, [rect] { return rect->anchoredPosition(); }, [rect](Vector2 v) { rect->SetAnchoredPosition(v); }, endValue,
      duration);
}

Tween DOAnchorPosX(RectTransform* rect, float endValue, float duration) {
  if (!Check(rect, "DOAnchorPosX")) return {};
  return TweenOn<float>(
      rect, [rect] { return rect->anchoredPosition().x; },
      [rect](float x) {
        // Reads the position back on each step and replaces x alone, so a DOAnchorPosY running on
        // the same rect keeps its progress. Writing a position captured at the start would undo
        // it.
        Vector2 p = rect->anchoredPosition();
        p.x = x;
        rect->SetAnchoredPosition(p);
      },
      endValue, duration);
}

Tween DOAnchorPosY(RectTransform* rect, float endValue, float duration) {
  if (!Check(rect, "DOAnchorPosY")) return {};
  return TweenOn<float>(
      rect, [rect] { return rect->anchoredPosition().y; },
      [rect](float y) {
        Vector2 p = rect->anchoredPosition();
        p.y = y;
        rect->SetAnchoredPosition(p);
      },
      endValue, duration);
}

Tween DOSizeDelta(RectTransform* rect, Vector2 endValue, float duration) {
  if (!Check(rect, "DOSizeDelta")) return {};
  return TweenOn<Vector2>(
      rect, [rect] { return rect->sizeDelta(); }, [rect](Vector2 v) { rect->SetSizeDelta(v); }, endValue, duration);
}

Tween DOColor(Graphic* graphic, Color endValue, float duration) {
  if (!Check(graphic, "DOColor")) return {};
  return TweenOn<Color>(
      graphic, [graphic] { return graphic->color; }, [graphic](Color c) { graphic->color = c; }, endValue, duration);
}

Tween DOFade(Graphic* graphic, float endAlpha, float duration) {
  if (!Check(graphic, "DOFade")) return {};
  // Changes made meanwhile to r, g and b are kept, as only alpha is written.
  return TweenOn<float>(
      graphic, [graphic] { return graphic->color.a; }, [graphic](float a) { graphic->color.a = a; }, endAlpha,
      duration);
}

Tween DOFillAmount(Image* image, float endValue, float duration) {
  if (!Check(image, "DOFillAmount")) return {};
  // The setter clamps as well, because a clamped end value does not bound a relative tween:
  // starting at 0.8 with a relative 0.5 it heads for 1.3, and what is written stops at 1.
  return TweenOn<float>(
      image, [image] { return image->fillAmount; }, [image](float v) { image->fillAmount = Mathf::Clamp01(v); },
      Mathf::Clamp01(endValue), duration);
}

Tween DOFade(CanvasGroup* group, float endAlpha, float duration) {
  if (!Check(group, "DOFade")) return {};
  // Unlike the fill amount, alpha is written as it comes, with no clamp.
  return TweenOn<float>(
      group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, endAlpha, duration);
}

}  // namespace engine
