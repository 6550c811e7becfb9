/*
 * Keeps a list of pages and a current index in step with a page-snap scroll and a tab bar. Waking
 * collects and activates the pages; from then on the scroll's end event moves the index and tells
 * the pages. Load swaps the page in the current slot without moving the index. Showing and the
 * back key are passed on to the current page.
 */
#include "app/view/tab_controller.h"

#include <algorithm>

#include "app/view/tab_bar.h"
#include "app/view/tab_sub_controller.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/rect_transform.h"

namespace Zel::View {

void TabController::Awake() {
  std::vector<TabSubController*> pages;
  // Every root of the scene is searched, so the pages need not sit below this object.
  for (engine::GameObject* root : gameObject()->scene().GetRootGameObjects()) {
    auto found = root->GetComponentsInChildren<TabSubController>(true);
    pages.insert(pages.end(), found.begin(), found.end());
  }
  // A stable sort keeps pages with equal sibling indices, as under different parents, in the order
  // they were found.
  std::stable_sort(pages.begin(), pages.end(), [](const TabSubController* a, const TabSubController* b) {
    return a->transform()->GetSiblingIndex() < b->transform()->GetSiblingIndex();
  });
  m_SubControllers.assign(pages.begin(), pages.end());
  m_CurrentTabIndex = m_StartingScreen;
  for (TabSubController* page : pages) {
    // Set before OnActive, so that a page can already reach its controller there.
    page->tab = this;
    page->OnActive({});
  }
  if (engine::PageSnap* snap = m_HorizontalScrollSnap.Get()) {
    engine::Ref<TabController> self(this);
    m_SnapEnded = snap->OnSelectionChangeEndEvent.Subscribe([self](int index) {
      if (TabController* tabs = self.Get()) tabs->OnSelectionChangeEndEvent(index);
    });
  }
}

void TabController::Start() {
  if (TabBar* bar = m_TabBar.Get()) bar->SetCurrentTab(m_StartingScreen);
}

TabSubController* TabController::Current() const {
  if (m_CurrentTabIndex < 0 || m_CurrentTabIndex >= static_cast<int>(m_SubControllers.size())) return nullptr;
  return m_SubControllers[static_cast<size_t>(m_CurrentTabIndex)].Get();
}

void TabController::OnShown() {
  if (TabSubController* page = Current()) page->OnShown();
}

void TabController::OnKeyBack() {
  if (TabSubController* page = Current()) page->OnKeyBack();
}

void TabController::GoToScreen(int index) {
  // The current index stays as it is here. Moving it now would make the arrival event return
  // early, and neither page would hear of the change.
  if (engine::PageSnap* snap = m_HorizontalScrollSnap.Get()) snap->GoToScreen(index);
  if (TabBar* bar = m_TabBar.Get()) bar->SetCurrentTab(index);
}

void TabController::OnSelectionChangeEndEvent(int index) {
  // Arriving at the page already showing must not run its OnShown again.
  if (index == m_CurrentTabIndex) return;
  if (index < 0 || index >= static_cast<int>(m_SubControllers.size())) {
    engine::Debug::LogWarning("TabController: no page " + std::to_string(index));
    return;
  }
  // Taken before the index moves, since Current() reads it. During both callbacks
  // CurrentTabIndex() still gives the old page.
  TabSubController* old = Current();
  if (TabSubController* page = m_SubControllers[static_cast<size_t>(index)].Get()) page->OnShown();
  if (old != nullptr) old->OnHidden();
  m_CurrentTabIndex = index;
  if (TabBar* bar = m_TabBar.Get()) bar->SetCurrentTab(index);
}

void TabController::Load(const std::string& sceneName, const std::any& data, const std::string& folder) {
  TabSubController* old = Current();
  if (old == nullptr) {
    engine::Debug::LogWarning("TabController: no current page to replace by " + sceneName);
    return;
  }
  const std::string path = folder + "/" + sceneName;
  auto source = engine::Resources::Load<engine::Template>(path);
  if (!source) {
    engine::Debug::LogError("TabController: no page template " + path);
    return;
  }
  engine::Transform* parent = old->transform()->parent();
  const int sibling = old->transform()->GetSiblingIndex();
  engine::GameObject* made = engine::Instantiate(source, parent);
  TabSubController* page = made != nullptr ? made->GetComponent<TabSubController>() : nullptr;
  // The old page is untouched up to here, so a failed load leaves it in place and in the list.
  if (page == nullptr) {
    engine::Debug::LogError("TabController: the template " + path + " has no TabSubController");
    if (made != nullptr) engine::Destroy(made);
    return;
  }
  made->transform()->SetSiblingIndex(sibling);
  auto* from = dynamic_cast<engine::RectTransform*>(old->transform());
  auto* to = dynamic_cast<engine::RectTransform*>(made->transform());
  if (from != nullptr && to != nullptr) {
    // Anchors and pivot go first, because the size delta and anchored position are measured
    // against them.
    to->SetAnchors(from->anchorMin(), from->anchorMax());
    to->SetPivot(from->pivot());
    to->SetSizeDelta(from->sizeDelta());
    to->SetAnchoredPosition(from->anchoredPosition());
  } else {
    made->transform()->SetLocalPosition(old->transform()->localPosition());
  }
  old->OnHidden();
  // Out of the pages at once, so that the scroll lays out the new page in its place.
  old->gameObject()->SetActive(false);
  engine::Destroy(old->gameObject());
  if (engine::PageSnap* snap = m_HorizontalScrollSnap.Get()) snap->UpdateLayout();
  // From here Current() gives the new page. Its OnShown is not called here but comes when the fade
  // ends.
  m_SubControllers[static_cast<size_t>(m_CurrentTabIndex)] = page;
  page->tab = this;
  page->OnActive(data);
  page->FadeIn();
}

}  // namespace Zel::View
