/*
 * Converts points between world, screen pixels and viewport fractions for an orthographic camera,
 * and keeps the list of cameras in existence. The conversions start from pixelRect, the camera's
 * share of its target, and most go through CurrentView, which adds position, z rotation and scale
 * afresh on each call. Constructors and destructors maintain the list whether or not the camera is
 * enabled; allCameras filters and sorts it, and main picks from that result. Drawing itself is
 * passed to the render system.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"

namespace engine {

namespace {

std::vector<Camera*>& LiveCameras() {
  static std::vector<Camera*> live;
  return live;
}

uint64_t g_nextCameraOrder = 1;

}  // namespace

Camera::Camera() : m_creationOrder(g_nextCameraOrder++) {
  LiveCameras().push_back(this);
  if (RenderSystem* system = RenderSystem::Current()) system->Register(this);
}

Camera::~Camera() {
  std::erase(LiveCameras(), this);
  if (RenderSystem* system = RenderSystem::Current()) system->Unregister(this);
}

int Camera::targetWidth() const {
  if (targetTexture) return targetTexture->width();
  if (RenderSystem* system = RenderSystem::Current()) return system->backend().screenWidth();
  // Reached with no target texture and no render system; the fixed size keeps the conversions
  // usable even without a world.
  return World::Current() ? Screen::width() : 1080;
}

int Camera::targetHeight() const {
  if (targetTexture) return targetTexture->height();
  if (RenderSystem* system = RenderSystem::Current()) return system->backend().screenHeight();
  return World::Current() ? Screen::height() : 1920;
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(targetWidth());
  const float h = static_cast<float>(targetHeight());
  const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  // Clamps the far edges rather than the width, so a rect hanging off the target loses just the
  // part outside. With x = -0.25 and width = 1 on a target 1000 pixels wide, the result runs from
  // 0 to 750.
  const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
  return Rect{x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0.f ? r.width / r.height : 1.f;
}

Camera::View Camera::CurrentView() const {
  View view;
  view.pixelRect = pixelRect();
  const float size = orthographicSize != 0.f ? orthographicSize : 1e-6f;
  // orthographicSize is half the view's height in world units: 1920 pixels with a size of 5 give
  // 192 pixels per unit.
  view.unitsToPixels = view.pixelRect.height / (2.f * size);
  // An empty pixel rect would give a scale of 0, and ScreenToWorldPoint divides by it.
  if (view.unitsToPixels == 0.f) view.unitsToPixels = 1e-6f;
  const Transform* t = gameObject() != nullptr ? transform() : nullptr;
  view.position = t != nullptr ? t->position() : Vector3();
  const float angle = t != nullptr ? t->eulerAngles().z * Mathf::Deg2Rad : 0.f;
  view.cosine = std::cos(angle);
  view.sine = std::sin(angle);
  return view;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  View v = CurrentView();
  const float dx = world.x - v.position.x, dy = world.y - v.position.y;
  // Turns the offset by the opposite of the camera's angle. For a camera at the origin rotated by
  // 90 degrees, world point (0, 1) gives lx = 1 and ly = 0, so it appears to the right of centre.
  const float lx = v.cosine * dx + v.sine * dy;
  const float ly = -v.sine * dx + v.cosine * dy;
  return {v.pixelRect.center().x + lx * v.unitsToPixels, v.pixelRect.center().y + ly * v.unitsToPixels,
          world.z - v.position.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  View v = CurrentView();
  // Undoes WorldToScreenPoint in reverse order: remove the centre, divide by the scale, then
  // rotate by the camera's angle and add its position. Here screen.z is a depth relative to the
  // camera.
  const float lx = (screen.x - v.pixelRect.center().x) / v.unitsToPixels;
  const float ly = (screen.y - v.pixelRect.center().y) / v.unitsToPixels;
  return {v.position.x + v.cosine * lx - v.sine * ly, v.position.y + v.sine * lx + v.cosine * ly,
          v.position.z + screen.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0.f, r.height > 0 ? (screen.y - r.y) / r.height : 0.f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return ScreenToViewportPoint(WorldToScreenPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const { return ScreenToWorldPoint(ViewportToScreenPoint(viewport)); }

Transform::Affine Camera::WorldToTargetPixels() const {
  View v = CurrentView();
  const float k = v.unitsToPixels;
  const float height = static_cast<float>(targetHeight());
  const Vector2 c = v.pixelRect.center();
  Transform::Affine m;
  m.a = k * v.cosine;
  m.c = k * v.sine;
  m.tx = c.x - k * (v.cosine * v.position.x + v.sine * v.position.y);
  m.b = k * v.sine;
  // The same mapping as WorldToScreenPoint but with y counted down from the top of the target,
  // hence the changed signs and the height in ty. With 192 pixels per unit, a height of 1920 and
  // an unrotated camera at the origin filling the target, world y = 1 maps to 960 - 192 = 768,
  // where WorldToScreenPoint gives 1152.
  m.d = -k * v.cosine;
  m.ty = height - c.y - k * v.sine * v.position.x + k * v.cosine * v.position.y;
  m.tz = -v.position.z;
  return m;
}

Rect Camera::WorldViewRect() const {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  const Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    // All four corners are needed because a rotated view is not axis-aligned; the result is its
    // bounding box. A 10 by 10 view turned by 45 degrees gives a rect about 14.14 on each side.
    Vector3 p = ViewportToWorldPoint(corners[i]);
    if (i == 0 || p.x < minX) minX = p.x;
    if (i == 0 || p.y < minY) minY = p.y;
    if (i == 0 || p.x > maxX) maxX = p.x;
    if (i == 0 || p.y > maxY) maxY = p.y;
  }
  return Rect{minX, minY, maxX - minX, maxY - minY};
}

void Camera::Render() {
  RenderSystem* system = RenderSystem::Current();
  if (system == nullptr) {
    Debug::LogWarning("Camera::Render of '" + name() + "': no render system is installed");
    return;
  }
  system->RenderCamera(*this);
}

Camera* Camera::main() {
  // allCameras is sorted by depth, so among several tagged cameras the one with the lowest depth
  // wins.
  for (Camera* camera : allCameras())
    if (camera->CompareTag("MainCamera")) return camera;
  return nullptr;
}

const std::vector<Camera*>& Camera::AllLive() { return LiveCameras(); }

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* camera : LiveCameras())
    if (camera->gameObject() != nullptr && camera->isActiveAndEnabled() && !camera->IsDestroying()) out.push_back(camera);
  // A stable sort keeps cameras of equal depth in the order they were constructed, which is the
  // order of the live list.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

}  // namespace engine
