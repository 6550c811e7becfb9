/*
 * Turns finger and mouse input into pointer, click, drag, scroll and selection events on UI
 * objects. A frame hook runs the current system, which raycasts at a pointer's position, then
 * handles press and release, hover changes and dragging in that order. State that must last
 * between frames, such as the pressed object, the drag target and the hovered chain, lives in one
 * data record per pointer id. Raycasting lays out the canvases first, then walks them front to
 * back and collects the graphics under the point. Handlers may destroy objects or this system, so
 * targets are held as Ref handles and read again between events.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Enabled systems in the order they were enabled. The last one is current, and when it is disabled
// the one before it takes over.
std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> enabled;
  return enabled;
}

constexpr float kDoubleClickSeconds = 0.3f;

bool OverUi(Vector2 screenPoint) {
  EventSystem* system = EventSystem::current();
  return system != nullptr && system->Raycast(screenPoint).isValid();
}

// Set again every frame: cheap, and right even when the input system was replaced.
void InstallQuery() {
  if (InputSystem::Current() != nullptr) Input::SetOverGuiQuery(OverUi);
}

struct Hit {
  Graphic* graphic;
  int depth;
};

// Collects the graphics of one canvas under a screen point, in draw order.
class CanvasRaycaster {
 public:
  CanvasRaycaster(Vector2 point, const Camera* camera, std::vector<Hit>& hits)
      : m_point(point), m_camera(camera), m_hits(hits) {}

  // Walks parent before children, the order of drawing, so a higher depth means nearer the front.
  // The blocks flag is passed by value, so a group affects only its own subtree. isRoot marks the
  // canvas's own object, whose overrideSorting must not end the walk.
  void Visit(Transform* t, bool blocks, bool isRoot) {
    GameObject* object = t->gameObject();
    if (!object->activeSelf()) return;
    bool clips = false;
    Graphic* graphics[4];
    int graphicCount = 0;
    for (const auto& component : object->components()) {
      Component* c = component.get();
      if (auto* graphic = dynamic_cast<Graphic*>(c)) {
        if (graphic->isEnabled() && graphicCount < 4) graphics[graphicCount++] = graphic;
      } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        // A group that ignores its parents discards the inherited value: inherited false with its
        // own blocksRaycasts true gives true.
        if (group->isEnabled()) blocks = (group->ignoreParentGroups || blocks) && group->blocksRaycasts;
      } else if (auto* mask = dynamic_cast<Mask*>(c)) {
        clips = clips || mask->isEnabled();
      } else if (auto* mask2 = dynamic_cast<RectMask2D*>(c)) {
        clips = clips || mask2->isEnabled();
      } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
        // A nested canvas with its own sorting is raycast separately by RaycastAll, so walking
        // into it here would report its graphics twice.
        if (!isRoot && canvas->isEnabled() && canvas->overrideSorting) return;
      }
    }
    auto* rect = dynamic_cast<RectTransform*>(t);
    bool inside = false;
    bool insideKnown = false;
    auto contains = [&] {
      if (!insideKnown) {
        inside = rect != nullptr && rect->ContainsScreenPoint(m_point, m_camera);
        insideKnown = true;
      }
      return inside;
    };
    for (int i = 0; i < graphicCount; ++i) {
      // Depth counts graphics that take no raycasts too, so it stays a position in the draw order.
      ++m_depth;
      Graphic* g = graphics[i];
      // Blocked graphics are skipped, but the walk goes on below them, since a deeper group may
      // ignore its parents and block again.
      if (!blocks || !g->raycastTarget || rect == nullptr) continue;
      Vector2 local;
      if (rect->ScreenPointToLocalPoint(m_point, m_camera, local) && g->Raycast(local)) m_hits.push_back({g, m_depth});
    }
    // A mask clips the children only; the graphics on its own object have been tested already.
    if (clips && !contains()) return;
    for (int i = 0; i < t->childCount(); ++i) Visit(t->GetChild(i), blocks, false);
  }

 private:
  Vector2 m_point;
  const Camera* m_camera;
  std::vector<Hit>& m_hits;
  int m_depth = 0;
};

// Finds the nearest object that is an ancestor of both, counting the objects themselves, or null
// when they share no tree.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  for (Transform* t = a->transform(); t != nullptr; t = t->parent())
    for (Transform* u = b->transform(); u != nullptr; u = u->parent())
      if (t == u) return t->gameObject();
  return nullptr;
}

}  // namespace

EventSystem::EventSystem() = default;

EventSystem::~EventSystem() { std::erase(Enabled(), this); }

EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().back(); }

void EventSystem::OnEnable() {
  // Erasing first keeps the list free of duplicates and moves a system that is enabled again to
  // the current place.
  std::erase(Enabled(), this);
  Enabled().push_back(this);
}

void EventSystem::OnDisable() {
  // Held presses and drags get their closing events now, because a disabled system will not
  // process the release.
  for (auto& [id, data] : m_pointers) ReleaseAll(*data);
  std::erase(Enabled(), this);
}

void EventSystem::Install(World& world) {
  InstallQuery();
  world.AddFrameHook(FramePhase::Input, [] {
    InstallQuery();
    // The current system is looked up each frame, so the hook follows systems being enabled,
    // disabled or destroyed.
    if (EventSystem* system = current()) system->Process();
  });
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  // Refuses a selection made from inside OnDeselect or OnSelect, which would nest one change in
  // another and leave the order of events unclear.
  if (m_selecting) {
    Debug::LogError("EventSystem::SetSelectedGameObject called while a selection is being made");
    return;
  }
  if (selected == m_selected.Get()) return;
  m_selecting = true;
  BaseEventData data;
  if (GameObject* old = m_selected.Get())
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
  // Changed between the two events, so OnSelect handlers already see the new selection.
  m_selected = selected;
  if (selected != nullptr)
    ExecuteEvents::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(data); });
  m_selecting = false;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
  results.clear();
  Canvas::PrepareAllOnce(false);
  std::vector<Hit> hits;
  for (Canvas* canvas : Canvas::RaycastOrder()) {
    Camera* camera = canvas->eventCamera();
    if (canvas->effectiveRenderMode() != RenderMode::ScreenSpaceOverlay) {
      // An overlay needs no camera; other canvases can only be hit through one, and only inside
      // its viewport.
      if (camera == nullptr || !camera->pixelRect().Contains(screenPoint)) continue;
    }
    hits.clear();
    bool blocks = true;
    // The walk starts at the canvas, so for a nested one the groups above it have to be taken in
    // beforehand.
    if (!canvas->isRootCanvas()) blocks = CanvasGroup::BlocksRaycastsAt(canvas->transform());
    CanvasRaycaster(screenPoint, camera, hits).Visit(canvas->transform(), blocks, true);
    // Hits arrive back to front and are turned round here. Sorting is per canvas because depth
    // starts again for each, while the canvases themselves already come front-most first.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
    for (const Hit& hit : hits) {
      RaycastResult result;
      result.gameObject = hit.graphic->gameObject();
      result.graphic = hit.graphic;
      result.eventCamera = camera;
      result.sortingOrder = canvas->renderOrder();
      result.depth = hit.depth;
      result.screenPosition = screenPoint;
      if (const RectTransform* rect = hit.graphic->rectTransform())
        rect->ScreenPointToWorldPoint(screenPoint, camera, result.worldPosition);
      results.push_back(std::move(result));
    }
  }
}

RaycastResult EventSystem::Raycast(Vector2 screenPoint) const {
  std::vector<RaycastResult> results;
  RaycastAll(screenPoint, results);
  return results.empty() ? RaycastResult{} : results.front();
}

// Answers from the object entered when the pointer was last processed, without a new raycast; an
// unknown finger gives false.
bool EventSystem::IsPointerOverGameObject(int finger) const {
  const PointerEventData* data = GetPointerData(finger);
  return data != nullptr && static_cast<bool>(data->pointerEnter);
}

const PointerEventData* EventSystem::GetPointerData(int finger) const {
  auto it = m_pointers.find(finger);
  return it == m_pointers.end() ? nullptr : it->second.get();
}

// Records are created on first use and kept after the finger lifts, so the last press and its time
// are there to count a double click.
PointerEventData& EventSystem::PointerData(int id) {
  auto& slot = m_pointers[id];
  if (!slot) {
    slot = std::make_unique<PointerEventData>();
    slot->pointerId = id;
  }
  return *slot;
}

void EventSystem::Process() {
  // A handler may disable this event system or destroy objects; keep a handle on ourselves.
  const Ref<EventSystem> self(this);
  std::vector<int> seen;
  bool mousePressed = false;
  const std::vector<Finger> fingers = Input::fingers();  // copy: handlers may post input
  for (const Finger& finger : fingers) {
    if (finger.index < 0) continue;  // the mirrored pinch finger is no pointer
    seen.push_back(finger.index);
    if (finger.index == 0) mousePressed = true;
    ProcessFinger(finger);
    if (!self) return;
  }
  // A finger that vanished without going up (the input system was reset) ends its press.
  for (auto& [id, data] : m_pointers) {
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    if (data->pointerPress || data->pointerDrag) ReleaseAll(*data);
    if (!self) return;
  }
  // Finger 0 and the hovering mouse share pointer record 0, so hovering runs only when that finger
  // is absent.
  if (!mousePressed) ProcessHover();
}

void EventSystem::ProcessFinger(const Finger& finger) {
  PointerEventData& data = PointerData(finger.index);
  data.Reset();
  data.button = InputButton::Left;
  data.scrollDelta = {};
  // A new touch has no movement. The record still holds where the last one ended: lifting at (100,
  // 100) and touching at (500, 300) would otherwise report a jump of (400, 200).
  data.delta = finger.down ? Vector2{} : finger.screenPosition - data.position;
  data.position = finger.screenPosition;
  data.pointerCurrentRaycast = Raycast(data.position);
  ProcessPress(data, finger.down, finger.up);
  // On release ProcessPress has already ended the drag and settled the hover, so running these
  // would enter or drag again.
  if (!finger.up) {
    ProcessMove(data);
    ProcessDrag(data);
  }
}

void EventSystem::ProcessHover() {
  PointerEventData& data = PointerData(0);
  data.Reset();
  const Vector2 mouse = Input::mousePosition();
  data.delta = mouse - data.position;
  data.position = mouse;
  data.pointerCurrentRaycast = Raycast(mouse);
  ProcessMove(data);
  const float scroll = Input::scrollDelta();
  if (scroll != 0.f) {
    data.scrollDelta = {0.f, scroll};
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                     [&](IScrollHandler& h) { h.OnScroll(data); });
  }
}

// Handles both halves of a press. A tap that starts and ends within one frame has both flags set
// and runs through down, up and click in a single call.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released) {
  GameObject* current = data.pointerCurrentRaycast.gameObject.Get();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    DeselectIfSelectionChanged(current, data);
    if (data.pointerEnter.Get() != current) HandleEnterExit(data, current);
    GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles clicks but not pointer down still counts as pressed, or its click
    // could not fire on release.
    if (newPressed == nullptr) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    const float now = Time::unscaledTime();
    if (newPressed != nullptr && newPressed == data.lastPress.Get()) {
      // Presses on one object at 10.0 and 10.2 seconds count 1 and 2; another at 10.6 is 0.4
      // later, so it starts again at 1.
      data.clickCount = now - data.clickTime < kDoubleClickSeconds ? data.clickCount + 1 : 1;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = newPressed;
    data.rawPointerPress = current;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    if (GameObject* drag = data.pointerDrag.Get())
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(
          drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }
  if (!released) return;
  if (GameObject* press = data.pointerPress.Get())
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
  // A click needs the release to be over the same click handler that was pressed, and no drag in
  // between.
  if (GameObject* press = data.pointerPress.Get(); press != nullptr && press == clickHandler && data.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  data.eligibleForClick = false;
  if (GameObject* drag = data.pointerDrag.Get(); drag != nullptr && data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  data.dragging = false;
  // Saved before the press is cleared. After a drag that took over the press this is null, so the
  // next press counts as a first click.
  data.lastPress = data.pointerPress;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
  // A touch leaves when it lifts; the mouse stays where it is and keeps hovering.
  if (data.pointerId != 0) {
    HandleEnterExit(data, nullptr);
  } else if (data.pointerEnter.Get() != current) {
    HandleEnterExit(data, current);
  }
}

void EventSystem::ProcessMove(PointerEventData& data) {
  GameObject* current = data.pointerCurrentRaycast.gameObject.Get();
  // The second test covers an entered object that was destroyed: its handle reads null like the
  // empty hit, but its parents are still in the hovered list and are owed an exit.
  if (data.pointerEnter.Get() != current || (current == nullptr && !data.hovered.empty())) HandleEnterExit(data, current);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.Get();
  if (drag == nullptr || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    const Vector2 moved = data.position - data.pressPosition;
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Squared lengths avoid a root. With a threshold of 10, a move of (6, 8) gives 100 >= 100 and
    // starts the drag.
    if (!data.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // A drag ends the press: what was pressed (a button in a scrolling list) lets go and no
  // click follows. An object that drags itself stays pressed.
  if (GameObject* press = data.pointerPress.Get(); press != nullptr && press != drag) {
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  data.eligibleForClick = false;
  // Read again, since the begin-drag or pointer-up handlers above may have destroyed the target.
  if (GameObject* target = data.pointerDrag.Get())
    ExecuteEvents::Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(data); });
}

// Moves the hover from the old object to the new one. Exits run from the old object up to the
// nearest shared ancestor and enters from the new one up to it, so going from child B to child C
// of A exits B and enters C while A hears nothing.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
  auto exit = [&](GameObject* object) {
    ExecuteEvents::Execute<IPointerExitHandler>(object, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  };
  if (newEnter == nullptr || !data.pointerEnter) {
    // The list is moved out before any handler runs, so a handler that changes the hover cannot
    // disturb this loop.
    const std::vector<Ref<GameObject>> hovered = std::move(data.hovered);
    data.hovered.clear();
    for (const Ref<GameObject>& h : hovered)
      if (GameObject* object = h.Get()) exit(object);
    if (newEnter == nullptr) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  GameObject* old = data.pointerEnter.Get();
  if (old == newEnter) return;
  GameObject* commonRoot = FindCommonRoot(old, newEnter);
  if (old != nullptr) {
    for (Transform* t = old->transform(); t != nullptr; t = t->parent()) {
      if (commonRoot != nullptr && t == commonRoot->transform()) break;
      GameObject* object = t->gameObject();
      exit(object);
      // Entries whose objects have been destroyed are dropped along with the one just exited.
      std::erase_if(data.hovered, [&](const Ref<GameObject>& h) { return h.Get() == object || !h; });
    }
  }
  data.pointerEnter = newEnter;
  for (Transform* t = newEnter->transform(); t != nullptr; t = t->parent()) {
    if (commonRoot != nullptr && t == commonRoot->transform()) break;
    GameObject* object = t->gameObject();
    ExecuteEvents::Execute<IPointerEnterHandler>(object, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    data.hovered.emplace_back(object);
  }
}

void EventSystem::DeselectIfSelectionChanged(GameObject* hit, BaseEventData& data) {
  (void)data;
  GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
  // Pressing inside the selected object keeps it selected; pressing elsewhere only clears the
  // selection, and choosing a new one is left to handlers.
  if (handler != m_selected.Get()) SetSelectedGameObject(nullptr);
}

// Ends a press without a click, for a pointer that vanished or a system being disabled. Pointer 0
// keeps its hover, as the mouse is still somewhere on screen.
void EventSystem::ReleaseAll(PointerEventData& data) {
  if (GameObject* press = data.pointerPress.Get())
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  if (GameObject* drag = data.pointerDrag.Get(); drag != nullptr && data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  data.eligibleForClick = false;
  data.dragging = false;
  data.lastPress = data.pointerPress;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
  if (data.pointerId != 0) HandleEnterExit(data, nullptr);
}

}  // namespace engine
