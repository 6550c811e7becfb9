/*
 * Turns a screen size in pixels into a canvas scale factor, either fixed or from the width and
 * height ratios to a reference resolution.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screenSize.x <= 0.f || screenSize.y <= 0.f)
    return 1.f;
  const float byWidth = screenSize.x / referenceResolution.x;
  const float byHeight = screenSize.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blending in log space makes half-way mean the same stretch both ways.
      const float t = Mathf::Clamp01(matchWidthOrHeight);
      // Width and height ratios of 2 and 0.5 at t = 0.5 have logs 1 and -1, which average to 0 and
      // give a scale of 1; a plain average would give 1.25.
      return std::pow(2.f, Mathf::LerpUnclamped(std::log2(byWidth), std::log2(byHeight), t));
    }
    case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
  }
  return 1.f;
}

}  // namespace engine
