#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/render_system.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree: places its rect transform and draws the graphics below it, children
// in hierarchy order after their parent.
//
// - ScreenSpaceOverlay: the canvas covers the screen; drawn after every camera, in rising
//   (sortingLayer, sortingOrder). World units under it are screen pixels.
// - ScreenSpaceCamera: the canvas covers worldCamera's view at planeDistance in front of it
//   and is drawn by that camera among its renderers (when its culling mask holds the
//   canvas's layer). Without a camera it behaves as an overlay.
// - WorldSpace: the rect transform is placed and sized by code, in world units, and every
//   camera whose culling mask holds its layer draws it.
// In both screen modes the rect is the screen (or camera) pixels divided by scaleFactor,
// which a CanvasScaler on the same object sets.
//
// A canvas below another canvas is drawn as part of it unless overrideSorting is set; then
// it draws (and takes raycasts) with its own sorting order. Render mode, camera and scale
// come from the root canvas.
//
// Layout runs before the first canvas draws in a frame, and before the event system
// raycasts; RectTransform::ForceRebuildLayout and ForceUpdateCanvases run it at once.
class Canvas : public Behaviour, public IDrawable {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  float planeDistance = 100.f;  // world units in front of worldCamera
  int sortingOrder = 0;
  int sortingLayerID = 0;
  bool overrideSorting = false;  // nested canvases only
  float scaleFactor = 1.f;       // canvas pixels to screen pixels (set by a CanvasScaler)

  Camera* worldCamera() const;
  void SetWorldCamera(Camera* camera);

  RectTransform* rectTransform() const;
  bool isRootCanvas() const;
  // The top-most canvas above (or this one).
  Canvas* rootCanvas() const;
  // The mode actually in force: the root's, with a camera-less camera canvas as overlay.
  RenderMode effectiveRenderMode() const;
  // The camera that maps screen points onto this canvas: null for overlays; worldCamera,
  // else the main camera, for world canvases.
  Camera* eventCamera() const;
  // The screen (or camera viewport) rectangle the canvas covers, in pixels, origin bottom-left.
  Rect pixelRect() const;
  // The sorting order this canvas draws with (its own when root or overriding).
  int renderOrder() const;
  // True when it draws by itself: a root canvas, or a nested one with overrideSorting.
  bool drawsSeparately() const;

  // Places the canvas (screen modes) and lays out its tree now.
  void Prepare();

  // Active canvases that draw by themselves, front-most first (overlays by falling order,
  // then camera and world canvases by camera depth, sorting layer and order, falling).
  static std::vector<Canvas*> RaycastOrder();
  // Prepares every active canvas now.
  static void ForceUpdateCanvases();
  // Prepares every canvas once for the given frame stage; later calls in the same stage
  // do nothing.
  static void PrepareAllOnce(bool renderStage);

  // IDrawable
  bool IsOverlay() const override;
  bool DrawnBy(const Camera& camera) const override;
  int SortingLayerValue() const override;
  int SortingOrder() const override { return renderOrder(); }
  bool IsActive() const override;
  void Draw(const RenderContext& context) override;
  float DistanceFrom(const Camera& camera) const override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlaceOnScreen();
  Ref<Camera> m_worldCamera;
  bool m_registered = false;
};

}  // namespace engine
