/*
 * Moves the content of a scroll view so that one page sits at the viewport's centre. Start lays
 * the pages out if asked and jumps to the starting page. After that GoToScreen and the release of
 * a drag both end in SnapTo, which records where the content is and where it must go, and
 * LateUpdate eases between the two frame by frame. While a drag lasts, LateUpdate only keeps the
 * current page up to date with the nearest one.
 */
#include "engine/ui/page_snap.h"

#include <cmath>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

namespace {

// Fast at first, slow at the end: t = 0.5 gives 1 - 0.125 = 0.875 of the way.
float EaseOutCubic(float t) {
  const float u = 1.f - t;
  return 1.f - u * u * u;
}

// A page centred within this many canvas units needs no snap.
constexpr float kSettled = 0.5f;

}  // namespace

ScrollRect* PageSnap::scrollRect() const { return GetComponent<ScrollRect>(); }

// Collected afresh on each call. Inactive children are skipped, so hiding a page lowers the index
// of those after it.
std::vector<RectTransform*> PageSnap::Pages() const {
  std::vector<RectTransform*> pages;
  const ScrollRect* scroll = scrollRect();
  const RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  if (content == nullptr) return pages;
  for (int i = 0; i < content->childCount(); ++i) {
    auto* page = dynamic_cast<RectTransform*>(content->GetChild(i));
    if (page != nullptr && page->gameObject()->activeSelf()) pages.push_back(page);
  }
  return pages;
}

int PageSnap::PageCount() const { return static_cast<int>(Pages().size()); }

// Measures how far the page's centre is from the viewport's and adds that to the content's present
// position, so the answer does not depend on how far the content is scrolled. With no such page it
// returns the present position, which makes a move there go nowhere.
Vector2 PageSnap::PositionShowing(int page) const {
  const ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  const RectTransform* view = scroll != nullptr ? scroll->viewRect() : nullptr;
  const auto pages = Pages();
  if (content == nullptr || view == nullptr || page < 0 || page >= static_cast<int>(pages.size()))
    return content != nullptr ? content->anchoredPosition() : Vector2{};
  const RectTransform* target = pages[static_cast<size_t>(page)];
  const Rect pageRect = target->rect();
  const Vector2 c = pageRect.center();
  const Vector3 centre = view->InverseTransformPoint(target->TransformPoint({c.x, c.y, 0.f}));
  const float dx = view->rect().center().x - centre.x;
  // The offset is in the viewport's space but anchoredPosition is in the space of the content's
  // parent, so it is converted through world space. Only x is used; y stays as it is.
  Vector3 move = view->TransformVector({dx, 0.f, 0.f});
  if (const Transform* parent = content->parent()) move = parent->InverseTransformVector(move);
  const Vector2 now = content->anchoredPosition();
  return {now.x + move.x, now.y};
}

int PageSnap::NearestPage() const {
  const ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  if (content == nullptr) return m_currentPage;
  const float x = content->anchoredPosition().x;
  const int count = PageCount();
  int best = m_currentPage;
  float bestDistance = 0.f;
  for (int i = 0; i < count; ++i) {
    const float distance = std::fabs(PositionShowing(i).x - x);
    // The first page always replaces the initial guess; after it only a strictly smaller distance
    // wins, so a tie goes to the lower index. With no pages the current page is returned.
    if (i == 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void PageSnap::SetCurrentPage(int page) {
  if (page == m_currentPage) return;
  m_currentPage = page;
  OnSelectionPageChangedEvent.Invoke(page);
}

void PageSnap::SnapTo(int page) {
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  if (content == nullptr) return;
  scroll->StopMovement();
  m_snapFrom = content->anchoredPosition();
  m_snapTo = PositionShowing(page);
  // When the content is already in place the elapsed time starts at its full value, so the next
  // LateUpdate finishes the snap and the end event is still sent.
  m_snapElapsed = std::fabs(m_snapTo.x - m_snapFrom.x) <= kSettled ? snapDuration : 0.f;
  m_snapping = true;
  // Last, because it may invoke listeners, which then find the snap already set up.
  SetCurrentPage(page);
}

void PageSnap::GoToScreen(int page) {
  const int count = PageCount();
  if (page < 0 || page >= count) {
    Debug::LogWarning("PageSnap " + name() + ": no page " + std::to_string(page) + " (it has " +
                      std::to_string(count) + ")");
    return;
  }
  // Before Start the pages may not be laid out yet, so the request is only stored and Start jumps
  // there.
  if (!m_started) {
    startingScreen = page;
    m_currentPage = page;
    return;
  }
  const ScrollRect* scroll = scrollRect();
  const RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  const bool settled = content != nullptr && !m_snapping && !m_dragging &&
                       std::fabs(PositionShowing(page).x - content->anchoredPosition().x) <= kSettled;
  // Asking for the current page does nothing once it is at rest, but snaps back to it if the
  // content lies more than kSettled away.
  if (page == m_currentPage && settled) return;
  SnapTo(page);
}

void PageSnap::NextScreen() {
  if (m_currentPage + 1 < PageCount()) GoToScreen(m_currentPage + 1);
}

void PageSnap::PreviousScreen() {
  if (m_currentPage > 0) GoToScreen(m_currentPage - 1);
}

void PageSnap::JumpToScreen(int page) {
  const int count = PageCount();
  if (page < 0 || page >= count) {
    Debug::LogWarning("PageSnap " + name() + ": no page " + std::to_string(page) + " (it has " +
                      std::to_string(count) + ")");
    return;
  }
  m_currentPage = page;
  m_snapping = false;
  ScrollRect* scroll = scrollRect();
  if (RectTransform* content = scroll != nullptr ? scroll->content() : nullptr) {
    scroll->StopMovement();
    content->SetAnchoredPosition(PositionShowing(page));
  }
}

void PageSnap::UpdateLayout() {
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  const RectTransform* view = scroll != nullptr ? scroll->viewRect() : nullptr;
  if (content == nullptr || view == nullptr) return;
  const auto pages = Pages();
  const float width = view->rect().width;
  // Both anchors are on the parent's left edge and span its height, so sizeDelta.x is the width
  // itself and a sizeDelta.y of 0 means as tall as the parent.
  content->SetAnchors({0.f, 0.f}, {0.f, 1.f});
  content->SetPivot({0.f, 0.5f});
  content->SetSizeDelta({width * static_cast<float>(pages.size()), 0.f});
  content->SetAnchoredPosition({content->anchoredPosition().x, 0.f});
  for (size_t i = 0; i < pages.size(); ++i) {
    RectTransform* page = pages[i];
    page->SetAnchors({0.f, 0.f}, {0.f, 1.f});
    page->SetPivot({0.5f, 0.5f});
    page->SetSizeDelta({width, 0.f});
    // The pivot is the page's centre, hence the half: with a width of 400, pages 0, 1 and 2 are
    // centred at 200, 600 and 1000.
    page->SetAnchoredPosition({width * (static_cast<float>(i) + 0.5f), 0.f});
  }
  if (!pages.empty()) {
    // Pages may have been removed; the last one left then becomes current, with no event.
    if (m_currentPage >= static_cast<int>(pages.size())) m_currentPage = static_cast<int>(pages.size()) - 1;
    if (!m_snapping) content->SetAnchoredPosition(PositionShowing(m_currentPage));
  }
}

void PageSnap::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  if (content == nullptr) return;
  m_dragging = true;
  m_snapping = false;
  // Kept apart from m_currentPage, which LateUpdate changes during the drag.
  m_dragStartPage = m_currentPage;
  m_dragStartPosition = content->anchoredPosition();
}

void PageSnap::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !m_dragging) return;
  m_dragging = false;
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  if (content == nullptr) return;
  int target = NearestPage();
  const float moved = content->anchoredPosition().x - m_dragStartPosition.x;
  // A short swipe still turns the page: with a threshold of 60, a drag from page 1 that ends 80
  // units to the left while page 1 is nearest goes to page 2. At either end there is no neighbour
  // and the list returns to the same page.
  if (target == m_dragStartPage && std::fabs(moved) > swipeThreshold) {
    // Content moved left brings the next page in.
    const int neighbour = moved < 0.f ? target + 1 : target - 1;
    if (neighbour >= 0 && neighbour < PageCount()) target = neighbour;
  }
  SnapTo(target);
}

void PageSnap::Start() {
  m_started = true;
  if (layoutPages) UpdateLayout();
  const int count = PageCount();
  if (count > 0) JumpToScreen(Mathf::Clamp(startingScreen, 0, count - 1));
}

void PageSnap::LateUpdate() {
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  if (content == nullptr) return;
  if (m_dragging) {
    SetCurrentPage(NearestPage());
    return;
  }
  if (!m_snapping) return;
  // Stops the scroll view's own movement each frame, so that it does not compete with the eased
  // position set below.
  scroll->StopMovement();
  m_snapElapsed += Time::unscaledDeltaTime();
  const float t = snapDuration > 0.f ? Mathf::Clamp01(m_snapElapsed / snapDuration) : 1.f;
  const float x = Mathf::LerpUnclamped(m_snapFrom.x, m_snapTo.x, EaseOutCubic(t));
  content->SetAnchoredPosition({x, content->anchoredPosition().y});
  if (t >= 1.f) {
    // Cleared before the event, so a listener can start another snap from it.
    m_snapping = false;
    OnSelectionChangeEndEvent.Invoke(m_currentPage);
  }
}

void PageSnap::OnDisable() {
  // An OnEndDrag that arrives after this is ignored, as no drag is recorded any more.
  m_dragging = false;
  if (!m_snapping) return;
  // A list switched off mid-snap is left on its page; its end event is not sent from here,
  // where listeners may be tearing down.
  m_snapping = false;
  ScrollRect* scroll = scrollRect();
  if (RectTransform* content = scroll != nullptr ? scroll->content() : nullptr)
    content->SetAnchoredPosition({m_snapTo.x, content->anchoredPosition().y});
}

}  // namespace engine
