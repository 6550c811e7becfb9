#pragma once

#include <vector>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

// Fits a canvas's panel to the screen's safe area (notches, rounded corners, home bars).
// All resizers share one watch on the screen: the first live one checks it every frame and
// refits every resizer when the safe area changes.
class CanvasSafeAreaResizer : public engine::Behaviour {
 public:
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::RectTransform> rectTransform;
  // The panel fitted to the safe area; the canvas's first child when none is set.
  engine::Ref<engine::RectTransform> safeAreaTransform;

  // Raised when the resolution changes, or the orientation on a mobile platform.
  static engine::Event<>& OnResolutionOrOrientationChanged();
  // The live resizers, the watching one first.
  static const std::vector<CanvasSafeAreaResizer*>& Resizers();

  void ApplySafeArea();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};
