/*
 * Turns finger events into press, drag and release calls on the components of the collider that
 * was pressed. OnDown picks the front-most collider and records it against the finger's index;
 * later updates and the release go to that same collider, wherever the finger has moved. Presses
 * hold handles rather than pointers, so a collider destroyed in mid-press simply stops receiving
 * calls. Without a main camera no calls are made.
 */
#include "engine/physics2d/pointer_events_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_2d.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

template <class Call>
void Deliver(Collider2D& collider, const PointerEvent2D& event, Call call) {
  // Handlers may destroy or disable each other: collect handles first, check each on use.
  std::vector<Ref<Component>> targets;
  for (const auto& c : collider.gameObject()->components())
    if (dynamic_cast<IPointerHandler2D*>(c.get()) != nullptr) targets.emplace_back(c.get());
  for (const auto& ref : targets) {
    Component* c = ref.Get();
    // Checked just before each call, because an earlier handler in this loop may have destroyed or
    // disabled this one.
    if (c == nullptr || !c->isActiveAndEnabled()) continue;
    call(*dynamic_cast<IPointerHandler2D*>(c), event);
  }
}

}  // namespace

PointerEvents2D::PointerEvents2D(InputSystem& input)
    : m_down(input.onFingerDown.Subscribe([this](const Finger& f) { OnDown(f); })),
      m_update(input.onFingerUpdate.Subscribe([this](const Finger& f) { OnUpdate(f); })),
      m_up(input.onFingerUp.Subscribe([this](const Finger& f) { OnUp(f); })) {}

void PointerEvents2D::OnDown(const Finger& finger) {
  // Drops any press left over from an earlier touch with this index, so a finger has at most one
  // press.
  std::erase_if(m_presses, [&](const Press& p) { return p.finger == finger.index; });
  if (finger.startedOverGui) return;
  Camera* camera = Camera::main();
  if (camera == nullptr) return;
  Vector2 point = Gestures::ScreenToWorld(*camera, finger.screenPosition).xy();
  Collider2D* hit = Physics2D::OverlapPoint(point, camera->cullingMask);
  if (hit == nullptr) return;
  m_presses.push_back({finger.index, hit});
  Deliver(*hit, {finger, point, hit}, [](IPointerHandler2D& h, const PointerEvent2D& e) { h.OnPointerDown2D(e); });
}

void PointerEvents2D::OnUpdate(const Finger& finger) {
  // Updates flagged as down or up are skipped, so a press or release does not also bring a drag
  // call.
  if (finger.down || finger.up) return;
  auto it = std::find_if(m_presses.begin(), m_presses.end(), [&](const Press& p) { return p.finger == finger.index; });
  if (it == m_presses.end()) return;
  Collider2D* collider = it->collider.Get();
  Camera* camera = Camera::main();
  if (collider == nullptr || camera == nullptr) return;
  Vector2 point = Gestures::ScreenToWorld(*camera, finger.screenPosition, collider->worldZ()).xy();
  Deliver(*collider, {finger, point, collider}, [](IPointerHandler2D& h, const PointerEvent2D& e) { h.OnPointerDrag2D(e); });
}

void PointerEvents2D::OnUp(const Finger& finger) {
  auto it = std::find_if(m_presses.begin(), m_presses.end(), [&](const Press& p) { return p.finger == finger.index; });
  if (it == m_presses.end()) return;
  // The handle is copied out because erase invalidates the iterator. Erasing before delivery also
  // ends the press when the collider or camera is gone and no release is sent.
  Ref<Collider2D> pressed = it->collider;
  m_presses.erase(it);
  Collider2D* collider = pressed.Get();
  Camera* camera = Camera::main();
  if (collider == nullptr || camera == nullptr) return;
  Vector2 point = Gestures::ScreenToWorld(*camera, finger.screenPosition, collider->worldZ()).xy();
  // Asks for the front-most collider again, so a release counts as off the collider when another
  // one now covers it at that point.
  bool over = Physics2D::OverlapPoint(point, camera->cullingMask) == collider;
  Deliver(*collider, {finger, point, collider, over}, [](IPointerHandler2D& h, const PointerEvent2D& e) { h.OnPointerUp2D(e); });
}

}  // namespace engine
