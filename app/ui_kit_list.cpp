#include "app/ui_kit_list.h"

#include "app/ui_kit_direction.h"
#include "engine/core/game_object.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace UiKit {

void PooledList::Show(int count, const std::function<void(engine::GameObject& cell, int index)>& bind) {
  engine::ObjectPool* cells = m_pool.Get();
  engine::RectTransform* container = m_content.Get();
  if (cells == nullptr || container == nullptr) return;
  cells->ReturnAll();
  m_cells.clear();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* cell = cells->Spawn(container);
    if (cell == nullptr) break;  // the pool said why
    m_cells.emplace_back(cell);
    if (bind) bind(*cell, i);
  }
  if (engine::ScrollRect* scroll = m_scroll.Get()) {
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(1.f);
  }
}

engine::GameObject* PooledList::CellAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_cells[static_cast<size_t>(index)].Get();
}

PooledList* CreatePooledList(engine::Transform* parent, const std::string& name, const CardGrid& cards,
                             engine::ObjectPool::Factory factory) {
  const int ui = engine::LayerMask::NameToLayer("UI");
  engine::GameObject* root = engine::GameObject::Create(name, parent);
  root->SetLayer(ui);
  root->AddComponent<engine::RectTransform>();
  auto* list = root->AddComponent<PooledList>();

  engine::GameObject* viewportObject = engine::GameObject::Create("Viewport", root->transform());
  viewportObject->SetLayer(ui);
  auto* viewport = viewportObject->AddComponent<engine::RectTransform>();
  Stretch(viewport);
  // A clear face takes the drags between the cells.
  viewportObject->AddComponent<engine::Image>()->color = {1.f, 1.f, 1.f, 0.f};
  viewportObject->AddComponent<engine::RectMask2D>();

  engine::GameObject* contentObject = engine::GameObject::Create("Content", viewport);
  contentObject->SetLayer(ui);
  auto* content = contentObject->AddComponent<engine::RectTransform>();
  Place(content, Anchor::StretchTop, {0.f, 0.f});
  auto* grid = contentObject->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = cards.cell;
  grid->spacing = cards.spacing;
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = cards.columns < 1 ? 1 : cards.columns;
  grid->childAlignment = engine::TextAnchor::UpperCenter;
  FollowDirection(grid);
  contentObject->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;

  auto* scroll = root->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  scroll->SetViewport(viewport);
  scroll->SetContent(content);

  auto* pool = root->AddComponent<engine::ObjectPool>();
  pool->SetPrototype(std::move(factory));

  list->m_scroll = scroll;
  list->m_content = content;
  list->m_pool = pool;
  return list;
}

}  // namespace UiKit
