#include "engine/render/render_system.h"

#include <algorithm>
#include <exception>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/frame_recorder.h"
#include "engine/render/render_asset_loaders.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

RenderSystem* g_current = nullptr;

struct DrawItem {
  int layerValue;
  int order;
  float distance;
  uint64_t sequence;
  Renderer* renderer;  // one of these two is set
  IDrawable* drawable;
};

// Orders by layer value, then order, then distance with the far item first so nearer ones paint
// over it; sequence settles full ties. Two items at distances 10 and 4 in the same layer and order
// are drawn 10 first.
bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
  if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
  if (a.order != b.order) return a.order < b.order;
  if (a.distance != b.distance) return a.distance > b.distance;
  return a.sequence < b.sequence;
}

// Tests x and y only, and touching edges count as overlapping, so a renderer on the border of the
// view is kept.
bool Overlaps(const Bounds& bounds, const Rect& view) {
  const Vector3 lo = bounds.min(), hi = bounds.max();
  return hi.x >= view.xMin() && lo.x <= view.xMax() && hi.y >= view.yMin() && lo.y <= view.yMax();
}

// An exception from one Draw is logged and swallowed here, so the items after it are still drawn.
template <class Fn>
void Guarded(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogException(std::string(what) + ": " + e.what());
  } catch (...) {
    Debug::LogException(std::string(what) + ": unknown exception");
  }
}

}  // namespace

RenderSystem::RenderSystem(World& world, std::unique_ptr<IRenderBackend> backend) : m_world(world) {
  RegisterRenderAssetLoaders();
  if (!backend) backend = std::make_unique<NullRenderBackend>(world.app().screenWidth, world.app().screenHeight);
  m_backend = std::make_unique<FrameRecorder>(std::move(backend));
  if (g_current != nullptr) Debug::LogError("A second render system was installed while one runs; the new one draws");
  m_previous = g_current;
  g_current = this;
  for (Renderer* renderer : Renderer::AllLive()) Register(renderer);
  for (Camera* camera : Camera::AllLive()) Register(camera);
  m_renderHook = m_world.AddFrameHook(FramePhase::Render, [this] { RenderFrame(); });
  m_presentHook = m_world.AddFrameHook(FramePhase::Present, [this] { m_backend->Present(); });
}

RenderSystem::~RenderSystem() {
  if (World::Current() == &m_world) {
    m_world.RemoveFrameHook(m_renderHook);
    m_world.RemoveFrameHook(m_presentHook);
  }
  RenderTexture::SetActive(nullptr);
  if (g_current == this) g_current = m_previous;
}

RenderSystem* RenderSystem::Current() { return g_current; }

IRenderBackend& RenderSystem::backend() { return *m_backend; }

IRenderBackend& RenderSystem::device() { return m_backend->device(); }

void RenderSystem::Invalidate() { m_backend->Invalidate(); }

int64_t RenderSystem::framesDrawn() const { return m_backend->framesDrawn(); }

int64_t RenderSystem::framesSkipped() const { return m_backend->framesSkipped(); }

bool RenderSystem::lastFrameSkipped() const { return m_backend->lastFrameSkipped(); }

// The search keeps a pointer from being listed twice, which would draw it twice per camera.
void RenderSystem::Register(Renderer* renderer) {
  if (renderer != nullptr && std::find(m_renderers.begin(), m_renderers.end(), renderer) == m_renderers.end())
    m_renderers.push_back(renderer);
}

void RenderSystem::Unregister(Renderer* renderer) {
  // Order does not matter here: every pass sorts.
  auto it = std::find(m_renderers.begin(), m_renderers.end(), renderer);
  // An unknown pointer is ignored. Otherwise the last entry fills the gap, so nothing is shifted.
  if (it == m_renderers.end()) return;
  *it = m_renderers.back();
  m_renderers.pop_back();
}

void RenderSystem::Register(Camera* camera) {
  if (camera != nullptr && std::find(m_cameras.begin(), m_cameras.end(), camera) == m_cameras.end())
    m_cameras.push_back(camera);
}

void RenderSystem::Unregister(Camera* camera) { std::erase(m_cameras, camera); }

void RenderSystem::Register(IDrawable* drawable) {
  if (drawable != nullptr && std::find(m_drawables.begin(), m_drawables.end(), drawable) == m_drawables.end())
    m_drawables.push_back(drawable);
}

// Unlike the renderer list, this one keeps its order on removal, because registration order breaks
// ties between drawables in both passes.
void RenderSystem::Unregister(IDrawable* drawable) { std::erase(m_drawables, drawable); }

void RenderSystem::RenderFrame() {
  ++m_frame;
  m_drawnCount = 0;
  for (Renderer* renderer : m_renderers) renderer->m_lastRenderFrame = m_frame;
  m_backend->BeginFrame();
  m_backend->SetTarget(nullptr);
  m_backend->SetClip(nullptr);
  m_backend->Clear(Color::black());

  std::vector<Camera*> cameras;
  for (Camera* camera : m_cameras)
    if (camera->gameObject() != nullptr && camera->isActiveAndEnabled() && !camera->IsDestroying()) cameras.push_back(camera);
  std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->creationOrder() < b->creationOrder();
  });
  for (Camera* camera : cameras) RenderCamera(*camera);
  DrawOverlays();
  m_backend->EndFrame();
  m_drawnLastFrame = m_drawnCount;
}

void RenderSystem::RenderCamera(Camera& camera) {
  RenderTexture* target = camera.targetTexture.get();
  m_backend->SetTarget(target);
  const int width = camera.targetWidth();
  const int height = camera.targetHeight();
  const Rect pixels = camera.pixelRect();
  // Edges are rounded, not the size, so neighbouring viewports meet without a gap: 0 to 100.5 and
  // 100.5 to 201 become 0 to 101 and 101 to 201.
  const int x0 = static_cast<int>(std::lround(pixels.x));
  const int y0 = static_cast<int>(std::lround(pixels.y));
  const int x1 = static_cast<int>(std::lround(pixels.x + pixels.width));
  const int y1 = static_cast<int>(std::lround(pixels.y + pixels.height));
  // A rectangle that rounds to nothing ends here, before the camera's clear and any drawing.
  if (x1 <= x0 || y1 <= y0) return;
  // The pixel rectangle counts y from the bottom, the clip from the top: with height 100, y 10 to
  // 40 gives a clip starting at row 60, 30 high.
  const IntRect clip{x0, height - y1, x1 - x0, y1 - y0};
  const bool whole = clip == IntRect{0, 0, width, height};
  m_backend->SetClip(whole ? nullptr : &clip);
  if (camera.clearFlags == CameraClearFlags::SolidColor) m_backend->Clear(camera.backgroundColor);

  RenderContext context;
  context.backend = m_backend.get();
  context.camera = &camera;
  context.targetWidth = width;
  context.targetHeight = height;
  context.toPixels = camera.WorldToTargetPixels();

  const float cameraZ = camera.gameObject() != nullptr ? camera.transform()->position().z : 0.f;
  const Rect view = camera.WorldViewRect();
  std::vector<DrawItem> items;
  items.reserve(m_renderers.size() + m_drawables.size());
  for (Renderer* renderer : m_renderers) {
    GameObject* object = renderer->gameObject();
    if (object == nullptr || !renderer->isActiveAndEnabled() || renderer->IsDestroying()) continue;
    if ((camera.cullingMask & (1 << object->layer())) == 0) continue;
    if (!Overlaps(renderer->bounds(), view)) continue;
    items.push_back({SortingLayer::GetLayerValue(renderer->sortingLayerID), renderer->sortingOrder,
                     object->transform()->position().z - cameraZ, renderer->creationOrder(), renderer, nullptr});
  }
  uint64_t sequence = 0;
  for (IDrawable* drawable : m_drawables) {
    ++sequence;
    if (drawable->IsOverlay() || !drawable->IsActive() || !drawable->DrawnBy(camera)) continue;
    // Drawables sort after renderers of the same key: their registration count is no creation order.
    items.push_back({drawable->SortingLayerValue(), drawable->SortingOrder(), drawable->DistanceFrom(camera),
                     UINT64_MAX / 2 + sequence, nullptr, drawable});
  }
  std::sort(items.begin(), items.end(), DrawsBefore);
  for (const DrawItem& item : items) {
    if (item.renderer != nullptr) {
      // Marked before Draw, so a renderer that throws still counts as visible.
      item.renderer->m_visibleFrame = m_frame;
      Guarded("Drawing a renderer", [&] { item.renderer->Draw(context); });
    } else {
      Guarded("Drawing a canvas", [&] { item.drawable->Draw(context); });
    }
  }
  // Counted per camera, so an item drawn by two cameras adds two.
  m_drawnCount += static_cast<int>(items.size());
  m_backend->SetClip(nullptr);
}

void RenderSystem::DrawOverlays() {
  std::vector<IDrawable*> overlays;
  for (IDrawable* drawable : m_drawables)
    if (drawable->IsOverlay() && drawable->IsActive()) overlays.push_back(drawable);
  if (overlays.empty()) return;
  // No sequence number is kept here, so the stable sort is what leaves equal overlays in
  // registration order.
  std::stable_sort(overlays.begin(), overlays.end(), [](const IDrawable* a, const IDrawable* b) {
    if (a->SortingLayerValue() != b->SortingLayerValue()) return a->SortingLayerValue() < b->SortingLayerValue();
    return a->SortingOrder() < b->SortingOrder();
  });
  m_backend->SetTarget(nullptr);
  m_backend->SetClip(nullptr);
  RenderContext context;
  context.backend = m_backend.get();
  context.targetWidth = m_backend->screenWidth();
  // With a height of 600, a screen point at y 20 lands on pixel row 580.
  context.targetHeight = m_backend->screenHeight();
  // Screen points have their origin at the bottom-left; target pixels at the top-left.
  context.toPixels = Transform::Affine{1, 0, 0, -1, 0, static_cast<float>(context.targetHeight), 0};
  for (IDrawable* drawable : overlays) Guarded("Drawing a canvas", [&] { drawable->Draw(context); });
  m_drawnCount += static_cast<int>(overlays.size());
}

std::shared_ptr<Texture2D> RenderSystem::CaptureScreen() {
  const int width = m_backend->screenWidth();
  const int height = m_backend->screenHeight();
  auto texture = std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32);
  texture->name = "Screen";
  m_backend->SetTarget(nullptr);
  std::vector<Color32> pixels;
  // The cast widens the product to size_t before multiplying. On failure the caller gets a texture
  // of the screen's size without the screen's picture, not null.
  if (!m_backend->ReadPixels(IntRect{0, 0, width, height}, pixels) || pixels.size() != static_cast<size_t>(width) * height) {
    Debug::LogError("RenderSystem::CaptureScreen: the screen could not be read");
    return texture;
  }
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

}  // namespace engine
