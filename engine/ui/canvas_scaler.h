#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Sets the scale factor of the canvas on its object (root screen-space canvases only) when
// the canvas is prepared. The default fits this game's portrait layout: a 1080×1920
// reference matched by width.
class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1.f;  // ConstantPixelSize
  Vector2 referenceResolution{1080.f, 1920.f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 matches the width, 1 the height, in between a logarithmic blend.
  float matchWidthOrHeight = 0.f;
  float referencePixelsPerUnit = 100.f;

  // The scale factor for a canvas covering `screenSize` pixels.
  float ComputeScaleFactor(Vector2 screenSize) const;
};

}  // namespace engine
