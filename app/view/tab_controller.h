#pragma once

#include <any>
#include <string>
#include <vector>

#include "app/view/controller.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class PageSnap;
}

namespace Zel::View {

class TabBar;
class TabSubController;

// A screen of pages that slide horizontally in a page-snap scroll, with a tab bar that
// follows the page showing.
class TabController : public Controller {
 public:
  int m_StartingScreen = 0;
  engine::Ref<engine::PageSnap> m_HorizontalScrollSnap;
  engine::Ref<TabBar> m_TabBar;
  // Filled when the object wakes: the scene's pages in sibling order.
  std::vector<engine::Ref<TabSubController>> m_SubControllers;

  std::string SceneName() const override { return ""; }
  int CurrentTabIndex() const { return m_CurrentTabIndex; }
  // The page at the current index; null when there is none.
  TabSubController* Current() const;

  // Scrolls to a page and highlights its tab; the pages hear of it when the scroll arrives.
  void GoToScreen(int index);
  // What the scroll reports when it arrives at a page.
  void OnSelectionChangeEndEvent(int index);
  // Replaces the current page by one made from the template "<folder>/<sceneName>", in the
  // same place, faded in.
  void Load(const std::string& sceneName, const std::any& data, const std::string& folder);

  void OnShown() override;
  void OnKeyBack() override;
  void Awake() override;
  void Start() override;

 private:
  int m_CurrentTabIndex = 0;
  engine::Subscription m_SnapEnded;
};

}  // namespace Zel::View
