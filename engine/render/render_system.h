#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine {

class Camera;
class FrameRecorder;
class Renderer;
class Texture2D;
class World;

// Something drawn outside the renderer list: canvases. A screen-overlay drawable is drawn on
// the screen after every camera, in rising sort order; a camera drawable is drawn by the
// cameras it names, sorted among that camera's renderers by (sortingLayer, sortingOrder).
class IDrawable {
 public:
  virtual ~IDrawable() = default;
  virtual bool IsOverlay() const = 0;
  virtual bool DrawnBy(const Camera& camera) const = 0;
  virtual int SortingLayerValue() const = 0;
  virtual int SortingOrder() const = 0;
  virtual bool IsActive() const = 0;
  virtual void Draw(const struct RenderContext& context) = 0;
  // Distance in front of the camera, for sorting among renderers of the same layer and
  // order (far first); a camera canvas answers its plane distance.
  virtual float DistanceFrom(const Camera& camera) const {
    (void)camera;
    return 0.f;
  }
};

// Owns the backend and draws every frame in the render phase: cameras in depth order, then
// the overlay drawables; presents in the present phase. One per world, installed by the host
// or the test world, and destroyed before the world. Renderers and cameras made before it
// was installed are adopted; drawables register themselves while they are enabled.
// A frame whose draw commands are those of the last frame leaves the screen as it is (see
// FrameRecorder): everything that draws goes through backend(), so nothing is missed.
class RenderSystem {
 public:
  // A null backend is replaced by a NullRenderBackend of the screen's size.
  RenderSystem(World& world, std::unique_ptr<IRenderBackend> backend);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  static RenderSystem* Current();  // null when none is installed
  // What everything draws through.
  IRenderBackend& backend();
  // The backend that draws, for looking at its state; drawing into it directly goes past
  // the check for unchanged frames.
  IRenderBackend& device();
  // The next frame draws in full, even when nothing changed (the device lost its pixels).
  void Invalidate();
  // Frames drawn and frames that kept the last one's pixels, since the system was made.
  int64_t framesDrawn() const;
  int64_t framesSkipped() const;
  bool lastFrameSkipped() const;

  void Register(Renderer* renderer);
  void Unregister(Renderer* renderer);
  void Register(Camera* camera);
  void Unregister(Camera* camera);
  void Register(IDrawable* drawable);
  void Unregister(IDrawable* drawable);

  // The whole frame: cameras, then overlays; the screen is cleared to black first.
  void RenderFrame();
  // One camera into its target (or the screen).
  void RenderCamera(Camera& camera);
  // The screen as drawn by the last frame.
  std::shared_ptr<Texture2D> CaptureScreen();

  const std::vector<Camera*>& cameras() const { return m_cameras; }
  int64_t frame() const { return m_frame; }
  // Renderers and drawables drawn by the last RenderFrame (all cameras and the overlay pass).
  int drawnLastFrame() const { return m_drawnLastFrame; }

 private:
  void DrawOverlays();
  World& m_world;
  std::unique_ptr<FrameRecorder> m_backend;
  std::vector<Renderer*> m_renderers;
  std::vector<Camera*> m_cameras;
  std::vector<IDrawable*> m_drawables;
  int m_renderHook = 0;
  int m_presentHook = 0;
  int64_t m_frame = 0;
  int m_drawnCount = 0;
  int m_drawnLastFrame = 0;
  RenderSystem* m_previous = nullptr;
};

}  // namespace engine
