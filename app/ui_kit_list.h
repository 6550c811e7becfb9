#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ui_kit_layout.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/object_pool.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

namespace UiKit {

// A list that scrolls up and down through cells taken from a pool: a masked viewport
// "Viewport", a content "Content" that grows with its cells (one column, or a grid of cards
// when `cards` has more columns), and the pool. Cells are built by the factory once and
// reused across Show calls, as the inventory, the album and the leaderboard rows are.
class PooledList : public engine::Behaviour {
 public:
  // Shows `count` cells: the cells shown before go back to the pool, then each cell is taken
  // again in order and handed to `bind` with its index. The list scrolls back to the top.
  void Show(int count, const std::function<void(engine::GameObject& cell, int index)>& bind);
  int count() const { return static_cast<int>(m_cells.size()); }
  // The cell at `index` of the last Show; null outside it.
  engine::GameObject* CellAt(int index) const;

  engine::ScrollRect* scrollRect() const { return m_scroll.Get(); }
  engine::RectTransform* content() const { return m_content.Get(); }
  engine::ObjectPool* pool() const { return m_pool.Get(); }

 private:
  friend PooledList* CreatePooledList(engine::Transform*, const std::string&, const CardGrid&, engine::ObjectPool::Factory);

  engine::Ref<engine::ScrollRect> m_scroll;
  engine::Ref<engine::RectTransform> m_content;
  engine::Ref<engine::ObjectPool> m_pool;
  std::vector<engine::Ref<engine::GameObject>> m_cells;
};

// The list as an object `name` under `parent` (place and size its rect), its cells of the
// size and spacing of `cards`, made by `factory` under the content.
PooledList* CreatePooledList(engine::Transform* parent, const std::string& name, const CardGrid& cards,
                             engine::ObjectPool::Factory factory);

}  // namespace UiKit
