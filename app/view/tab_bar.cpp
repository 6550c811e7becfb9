/*
 * Shares the bar's width among its tabs and restyles them. The references are gathered both on
 * waking and at each layout, so a layout asked for before Awake still finds its tabs.
 */
#include "app/view/tab_bar.h"

#include "app/view/tab_button.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace Zel::View {

void TabBar::Awake() { Collect(); }

void TabBar::Collect() {
  if (!m_RectTranform) m_RectTranform = gameObject()->GetComponent<engine::RectTransform>();
  if (!m_Tabs.empty()) return;
  for (int i = 0; i < transform()->childCount(); ++i)
    if (auto* tab = transform()->GetChild(i)->gameObject()->GetComponent<TabButton>()) m_Tabs.emplace_back(tab);
}

void TabBar::SetCurrentTab(int index) {
  Collect();
  m_CurrentTabIndex = index;
  const engine::RectTransform* bar = m_RectTranform.Get();
  if (bar == nullptr || m_Tabs.empty()) return;
  const float barWidth = bar->rect().width;
  // The current tab counts as two units, hence the extra one. A bar 400 wide with three tabs has
  // units of 100; index 1 then gives left edges -200, -100 and 100.
  const float unit = barWidth / static_cast<float>(m_Tabs.size() + 1);
  float left = -barWidth / 2.f;
  for (size_t i = 0; i < m_Tabs.size(); ++i) {
    TabButton* tab = m_Tabs[i].Get();
    const bool current = static_cast<int>(i) == index;
    const float width = current ? 2.f * unit : unit;
    if (tab != nullptr) {
      tab->Resize(width, left);
      if (current)
        tab->SetActive();
      else
        tab->SetNormal();
    }
    // A null tab still takes up its width, so its neighbours keep their places.
    left += width;
  }
}

}  // namespace Zel::View
