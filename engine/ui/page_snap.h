#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class RectTransform;
class ScrollRect;

// Pages side by side in a horizontal ScrollRect on the same object, one page showing at a
// time: the pages are the content's active children, in sibling order.
//
// With layoutPages (the default) each page is made as wide as the viewport and as tall as
// the content, and the content as wide as all pages together; the content should then be a
// child of the viewport. Otherwise the pages stay where the designer put them and a page
// shows when its centre is at the viewport's centre.
//
// A drag moves the pages freely; on release the list snaps to the page nearest the centre,
// or, when that is still the page the drag started on but the drag went further than
// swipeThreshold canvas units, to its neighbour in the drag's direction. The snap eases out
// over snapDuration seconds of unscaled time.
//
// Events: OnSelectionPageChangedEvent(page) fires once each time the current page changes
// (while dragging past the middle of a page, or when a snap towards another page begins);
// OnSelectionChangeEndEvent(page) fires once when a snap arrives.
// The ScrollRect takes the drags (it is what the event system drags); the pager hears their
// beginning and end beside it.
class PageSnap : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
 public:
  int startingScreen = 0;
  bool layoutPages = true;
  float swipeThreshold = 60.f;
  float snapDuration = 0.25f;
  Event<int> OnSelectionPageChangedEvent;
  Event<int> OnSelectionChangeEndEvent;

  int CurrentPage() const { return m_currentPage; }
  int PageCount() const;
  // The page objects' rects, in order.
  std::vector<RectTransform*> Pages() const;
  bool isSnapping() const { return m_snapping; }

  // Snaps to a page; an index outside the pages logs a warning and changes nothing.
  void GoToScreen(int page);
  void NextScreen();
  void PreviousScreen();
  // Shows a page at once, with no snap and no events.
  void JumpToScreen(int page);
  // Lays the pages out again (after adding or removing some), keeping the current page.
  void UpdateLayout();

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  ScrollRect* scrollRect() const;
  // The content position that centres a page in the viewport.
  Vector2 PositionShowing(int page) const;
  int NearestPage() const;
  void SetCurrentPage(int page);
  void SnapTo(int page);

  int m_currentPage = 0;
  bool m_started = false;
  bool m_dragging = false;
  int m_dragStartPage = 0;
  Vector2 m_dragStartPosition;
  bool m_snapping = false;
  float m_snapElapsed = 0.f;
  Vector2 m_snapFrom;
  Vector2 m_snapTo;
};

}  // namespace engine
