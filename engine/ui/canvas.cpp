/*
 * Keeps a process-wide list of existing canvases and takes them from layout to drawing.
 * Construction and destruction maintain the list, while enabling and disabling tie an entry to the
 * current render system. PrepareAllOnce places the root canvases and rebuilds their layout once
 * per stage of a frame, or again after a canvas is enabled; Draw calls it before drawing. Render
 * mode, camera and pixel rect come from the root canvas, whereas sorting comes from the nearest
 * canvas that draws separately. RaycastOrder sorts the same list front to back.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"

namespace engine {

namespace {

struct LiveCanvas {
  Canvas* canvas;
  RenderSystem* registeredWith;  // compared only, never followed
  uint64_t enableSerial;
};

std::vector<LiveCanvas>& Live() {
  static std::vector<LiveCanvas> live;
  return live;
}

uint64_t g_enableSerial = 0;
const World* g_preparedWorld = nullptr;
int64_t g_preparedStamp = -1;

// The pointer holds only until a canvas is made or destroyed, since either can move the entries.
LiveCanvas* FindLive(const Canvas* canvas) {
  for (LiveCanvas& entry : Live())
    if (entry.canvas == canvas) return &entry;
  return nullptr;
}

// Disabled canvases are passed over, so what lies below one belongs to the next enabled canvas up,
// or becomes a root.
Canvas* ParentCanvas(const Canvas& canvas) {
  for (Transform* t = canvas.transform()->parent(); t != nullptr; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c != nullptr && c->isEnabled()) return c;
  return nullptr;
}

// Also catches a render system that appeared or was replaced after the canvas was enabled, as
// ForceUpdateCanvases calls this again. With no current system the entry goes back to null.
void EnsureRegistered(LiveCanvas& entry) {
  RenderSystem* system = RenderSystem::Current();
  if (entry.registeredWith == system) return;
  if (system != nullptr) system->Register(entry.canvas);
  entry.registeredWith = system;
}

// A new canvas (in a new world, perhaps at an old world's address) is laid out at the next
// preparation whatever the stage.
void ForgetPreparedStage() { g_preparedStamp = -1; }

}  // namespace

Canvas::Canvas() { Live().push_back({this, nullptr, 0}); }

Canvas::~Canvas() {
  // A system that is no longer current may already be gone, so its pointer is followed only if it
  // equals the current one.
  if (LiveCanvas* entry = FindLive(this); entry != nullptr && entry->registeredWith != nullptr &&
                                          entry->registeredWith == RenderSystem::Current())
    entry->registeredWith->Unregister(this);
  std::erase_if(Live(), [this](const LiveCanvas& e) { return e.canvas == this; });
}

void Canvas::OnEnable() {
  ForgetPreparedStage();
  if (dynamic_cast<RectTransform*>(transform()) == nullptr) gameObject()->AddComponent<RectTransform>();
  if (LiveCanvas* entry = FindLive(this)) {
    // A canvas enabled later gets a higher serial, the last tie-break in RaycastOrder.
    entry->enableSerial = ++g_enableSerial;
    EnsureRegistered(*entry);
  }
}

void Canvas::OnDisable() {
  if (LiveCanvas* entry = FindLive(this)) {
    if (entry->registeredWith != nullptr && entry->registeredWith == RenderSystem::Current())
      entry->registeredWith->Unregister(this);
    entry->registeredWith = nullptr;
  }
}

Camera* Canvas::worldCamera() const { return m_worldCamera.Get(); }
void Canvas::SetWorldCamera(Camera* camera) { m_worldCamera = camera; }

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

bool Canvas::isRootCanvas() const { return ParentCanvas(*this) == nullptr; }

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* parent = ParentCanvas(*c)) c = parent;
  return const_cast<Canvas*>(c);
}

RenderMode Canvas::effectiveRenderMode() const {
  const Canvas* root = rootCanvas();
  // A root in camera mode without a camera counts as overlay. An answer of ScreenSpaceCamera
  // therefore means that the root has a camera, which PlaceOnScreen relies on.
  if (root->renderMode == RenderMode::ScreenSpaceCamera && root->worldCamera() == nullptr)
    return RenderMode::ScreenSpaceOverlay;
  return root->renderMode;
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (effectiveRenderMode()) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: return root->worldCamera();
    case RenderMode::WorldSpace: return root->worldCamera() != nullptr ? root->worldCamera() : Camera::main();
  }
  return nullptr;
}

Rect Canvas::pixelRect() const {
  if (effectiveRenderMode() == RenderMode::ScreenSpaceOverlay) {
    if (RenderSystem* system = RenderSystem::Current())
      return Rect{0, 0, static_cast<float>(system->backend().screenWidth()),
                  static_cast<float>(system->backend().screenHeight())};
    return Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  }
  if (Camera* camera = eventCamera()) return camera->pixelRect();
  return Rect{};
}

bool Canvas::drawsSeparately() const { return overrideSorting || isRootCanvas(); }

int Canvas::renderOrder() const {
  // A root always draws separately, so a canvas that gets past this line has a parent, and the
  // recursion ends at the root at the latest.
  if (drawsSeparately()) return sortingOrder;
  return ParentCanvas(*this)->renderOrder();
}

int Canvas::SortingLayerValue() const {
  const Canvas* c = this;
  while (!c->drawsSeparately()) c = ParentCanvas(*c);
  return SortingLayer::GetLayerValue(c->sortingLayerID);
}

bool Canvas::IsOverlay() const { return effectiveRenderMode() == RenderMode::ScreenSpaceOverlay; }

bool Canvas::DrawnBy(const Camera& camera) const {
  const RenderMode mode = effectiveRenderMode();
  if (mode == RenderMode::ScreenSpaceOverlay) return false;
  // The layer tested is this canvas's own, even though the mode and camera come from the root.
  if ((camera.cullingMask & (1 << gameObject()->layer())) == 0) return false;
  if (mode == RenderMode::ScreenSpaceCamera) return rootCanvas()->worldCamera() == &camera;
  return true;
}

bool Canvas::IsActive() const {
  // A nested canvas without overrideSorting fails the last test, so RaycastOrder does not list it
  // and Draw does nothing for it.
  return gameObject() != nullptr && isActiveAndEnabled() && !IsDestroying() && drawsSeparately();
}

float Canvas::DistanceFrom(const Camera& camera) const {
  if (effectiveRenderMode() == RenderMode::ScreenSpaceCamera) return rootCanvas()->planeDistance;
  const float cameraZ = camera.gameObject() != nullptr ? camera.transform()->position().z : 0.f;
  return transform()->position().z - cameraZ;
}

void Canvas::PlaceOnScreen() {
  RectTransform* rect = rectTransform();
  if (rect == nullptr || !isRootCanvas()) return;
  const RenderMode mode = effectiveRenderMode();
  if (mode == RenderMode::WorldSpace) return;
  const Rect pixels = pixelRect();
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler != nullptr && scaler->isEnabled())
    scaleFactor = scaler->ComputeScaleFactor({pixels.width, pixels.height});
  // Negated so that NaN is caught along with zero and negative factors; the size below is divided
  // by this.
  if (!(scaleFactor > 0.f)) scaleFactor = 1.f;

  Vector3 center{pixels.center().x, pixels.center().y, 0.f};
  float worldScale = scaleFactor;
  float angle = 0.f;
  if (mode == RenderMode::ScreenSpaceCamera) {
    const Camera* camera = rootCanvas()->worldCamera();
    center = camera->ScreenToWorldPoint({center.x, center.y, planeDistance});
    const float size = camera->orthographicSize != 0.f ? camera->orthographicSize : 1e-6f;
    // The orthographic size is half the view height in world units. With 1080 pixels and size 5
    // that is 108 pixels per unit, so at scale factor 1 the canvas is scaled by 1/108 and its 1080
    // units span the 10 world units in view.
    const float unitsToPixels = pixels.height > 0.f ? pixels.height / (2.f * size) : 1.f;
    worldScale = scaleFactor / unitsToPixels;
    if (camera->gameObject() != nullptr) angle = camera->transform()->eulerAngles().z;
  }
  rect->SetAnchors({0.f, 0.f}, {0.f, 0.f});
  rect->SetPivot({0.5f, 0.5f});
  // A 1920x1080 screen at scale factor 2 gives a canvas of 960x540 units, which the scale below
  // brings back to full size.
  rect->SetSizeDelta({pixels.width / scaleFactor, pixels.height / scaleFactor});
  if (Transform* parent = rect->parent()) {
    const Vector3 parentScale = parent->lossyScale();
    // The local scale is multiplied by the parent's, so that is divided out: a world scale of 2
    // under a parent scaled by 4 needs 0.5. A zero parent scale is left out of the division.
    rect->SetLocalScale({parentScale.x != 0.f ? worldScale / parentScale.x : worldScale,
                         parentScale.y != 0.f ? worldScale / parentScale.y : worldScale, 1.f});
    rect->SetEulerAngles({0.f, 0.f, angle});
    rect->SetPosition(center);
  } else {
    rect->SetLocalScale({worldScale, worldScale, 1.f});
    rect->SetLocalEulerAngles({0.f, 0.f, angle});
    rect->SetLocalPosition(center);
  }
}

void Canvas::Prepare() {
  if (gameObject() == nullptr) return;
  if (rectTransform() == nullptr) gameObject()->AddComponent<RectTransform>();
  PlaceOnScreen();
  LayoutRebuilder::Rebuild(rectTransform());
}

void Canvas::ForceUpdateCanvases() {
  // Roots are collected first because preparing one could create or destroy canvases and change
  // Live() in mid-loop. Each is checked again before its turn.
  std::vector<Ref<Canvas>> roots;
  for (LiveCanvas& entry : Live()) {
    Canvas* c = entry.canvas;
    if (c->gameObject() == nullptr || !c->isActiveAndEnabled() || c->IsDestroying()) continue;
    EnsureRegistered(entry);
    if (c->isRootCanvas()) roots.emplace_back(c);
  }
  for (const Ref<Canvas>& c : roots)
    if (Canvas* canvas = c.Get()) canvas->Prepare();
}

void Canvas::PrepareAllOnce(bool renderStage) {
  const World* world = World::Current();
  if (world == nullptr) return;
  // Frame 10 gives 20 without renderStage and 21 with it, so the two stages of a frame are told
  // apart.
  const int64_t stamp = Time::frameCount() * 2 + (renderStage ? 1 : 0);
  if (world == g_preparedWorld && stamp == g_preparedStamp) return;
  // Stored before the update, so that a nested call in the same stage returns at once. A canvas
  // enabled during the update clears the stamp again, and the next call prepares once more.
  g_preparedWorld = world;
  g_preparedStamp = stamp;
  ForceUpdateCanvases();
}

std::vector<Canvas*> Canvas::RaycastOrder() {
  struct Entry {
    Canvas* canvas;
    bool overlay;
    float cameraDepth;
    int layer;
    int order;
    float distance;
    uint64_t serial;
  };
  std::vector<Entry> entries;
  for (const LiveCanvas& live : Live()) {
    Canvas* c = live.canvas;
    if (!c->IsActive()) continue;
    const bool overlay = c->IsOverlay();
    Camera* camera = overlay ? nullptr : c->eventCamera();
    // Without an active camera, a canvas that is not an overlay cannot be hit.
    if (!overlay && (camera == nullptr || !camera->isActiveAndEnabled())) continue;
    entries.push_back({c, overlay, camera != nullptr ? camera->depth : 0.f, c->SortingLayerValue(), c->renderOrder(),
                       camera != nullptr ? c->DistanceFrom(*camera) : 0.f, live.enableSerial});
  }
  // Front to back: overlays come before camera canvases, then higher camera depth, layer and
  // order, then the smaller distance. Overlays carry depth and distance 0, so among themselves
  // only layer, order and serial decide.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.order != b.order) return a.order > b.order;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.serial > b.serial;  // drawn later, so in front
  });
  std::vector<Canvas*> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.canvas);
  return out;
}

void Canvas::Draw(const RenderContext& context) {
  PrepareAllOnce(true);
  if (!IsActive()) return;
  // PrepareAllOnce does nothing after the first call of a stage, so the root is placed again here
  // to follow a camera that has changed since.
  rootCanvas()->PlaceOnScreen();
  DrawCanvasTree(*this, context);
}

}  // namespace engine
