/*
 * Sizes and places one tab along the bar, looking up its rect again if a resize comes before
 * Awake.
 */
#include "app/view/tab_button.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace Zel::View {

void TabButton::Awake() {
  if (!m_RectTransform) m_RectTransform = gameObject()->GetComponent<engine::RectTransform>();
}

void TabButton::Resize(float width, float left) {
  engine::RectTransform* rect = m_RectTransform.Get();
  if (rect == nullptr) rect = gameObject()->GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
  // Half the width turns the left edge into the tab's centre: left -100 and width 200 give 0.
  rect->SetAnchoredPosition({left + width / 2.f, 0.f});
}

}  // namespace Zel::View
