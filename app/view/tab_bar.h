#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

namespace Zel::View {

class TabButton;

// A row of tabs across the bar: the current tab twice as wide as each of the others.
class TabBar : public engine::Behaviour {
 public:
  // Its child tabs in order when none are set.
  std::vector<engine::Ref<TabButton>> m_Tabs;
  engine::Ref<engine::RectTransform> m_RectTranform;  // its own when not set

  int CurrentTabIndex() const { return m_CurrentTabIndex; }
  // Lays the tabs out around `index` and highlights it.
  void SetCurrentTab(int index);

  void Awake() override;

 private:
  void Collect();

  int m_CurrentTabIndex = 0;
};

}  // namespace Zel::View
