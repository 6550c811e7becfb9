/*
 * Anchors a panel to the screen's safe area and announces screen changes. Awake registers each
 * resizer in a shared, world-local watch and does a first fit. From then on only the front
 * resizer's Update compares the screen with the recorded values, refits them all and raises the
 * shared event; when it is destroyed, the next in the list takes over.
 */
#include "app/common/canvas_safe_area_resizer.h"

#include <algorithm>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world_local.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

struct ScreenWatch {
  std::vector<CanvasSafeAreaResizer*> resizers;  // not owning; each leaves when destroyed
  std::shared_ptr<engine::Event<>> changed = std::make_shared<engine::Event<>>();
  // Set by the first Awake, so that later resizers do not overwrite the baseline and hide a change
  // not yet handled.
  bool recorded = false;
  engine::Screen::Orientation orientation = engine::Screen::Orientation::Portrait;
  int width = 0;
  int height = 0;
  engine::Screen::Rect safeArea;
};

engine::WorldLocal<ScreenWatch> g_watch;

bool SameArea(const engine::Screen::Rect& a, const engine::Screen::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

engine::Event<>& CanvasSafeAreaResizer::OnResolutionOrOrientationChanged() { return *g_watch.Get().changed; }

const std::vector<CanvasSafeAreaResizer*>& CanvasSafeAreaResizer::Resizers() { return g_watch.Get().resizers; }

void CanvasSafeAreaResizer::Awake() {
  ScreenWatch& watch = g_watch.Get();
  if (std::find(watch.resizers.begin(), watch.resizers.end(), this) == watch.resizers.end())
    watch.resizers.push_back(this);
  if (!canvas) canvas = gameObject()->GetComponent<engine::Canvas>();
  if (!rectTransform) rectTransform = gameObject()->GetComponent<engine::RectTransform>();
  // The cast leaves the panel null when the first child has no RectTransform, and ApplySafeArea
  // then does nothing.
  if (!safeAreaTransform && transform()->childCount() > 0)
    safeAreaTransform = dynamic_cast<engine::RectTransform*>(transform()->GetChild(0));
  if (!watch.recorded) {
    watch.recorded = true;
    watch.orientation = engine::Screen::orientation();
    watch.width = engine::Screen::width();
    watch.height = engine::Screen::height();
    watch.safeArea = engine::Screen::safeArea();
  }
  ApplySafeArea();
}

void CanvasSafeAreaResizer::ApplySafeArea() {
  engine::RectTransform* panel = safeAreaTransform.Get();
  if (panel == nullptr) return;
  float width = static_cast<float>(engine::Screen::width());
  float height = static_cast<float>(engine::Screen::height());
  // The canvas's pixel size is preferred; the screen's size stands in when there is no canvas or
  // its rectangle is empty.
  if (engine::Canvas* own = canvas.Get()) {
    const engine::Rect pixels = own->pixelRect();
    if (pixels.width > 0.f && pixels.height > 0.f) {
      width = pixels.width;
      height = pixels.height;
    }
  }
  if (width <= 0.f || height <= 0.f) return;
  const engine::Screen::Rect area = engine::Screen::safeArea();
  // Anchors are fractions of the parent: on a 1000 x 2000 canvas, an area at y 100 that is 1000 x
  // 1800 gives (0, 0.05) to (1, 0.95).
  panel->SetAnchors({area.x / width, area.y / height},
                    {(area.x + area.width) / width, (area.y + area.height) / height});
}

void CanvasSafeAreaResizer::Update() {
  ScreenWatch& watch = g_watch.Get();
  if (watch.resizers.empty() || watch.resizers.front() != this) return;
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  if (engine::Application::isMobilePlatform() && engine::Screen::orientation() != watch.orientation) {
    watch.orientation = engine::Screen::orientation();
    // Recording the new size along with the orientation keeps the size check below from raising
    // the event a second time for the same rotation.
    watch.width = width;
    watch.height = height;
    watch.changed->Invoke();
  }
  const engine::Screen::Rect area = engine::Screen::safeArea();
  if (!SameArea(area, watch.safeArea)) {
    watch.safeArea = area;
    // A copy: a listener may add or remove resizers.
    const std::vector<CanvasSafeAreaResizer*> resizers = watch.resizers;
    for (CanvasSafeAreaResizer* resizer : resizers) resizer->ApplySafeArea();
  }
  if (width != watch.width || height != watch.height) {
    watch.width = width;
    watch.height = height;
    watch.changed->Invoke();
  }
}

void CanvasSafeAreaResizer::OnDestroy() {
  // The watch may already be gone with its world, and then there is no list to leave.
  if (ScreenWatch* watch = g_watch.IfCurrent())
    std::erase(watch->resizers, this);
}
