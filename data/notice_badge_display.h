#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Label;
}  // namespace engine

// A badge on a button or tab: shows one notice (set `id`) or the unseen count of some groups
// (set `groupIds`), never both. Follows the notice store's events from its first activation.
class NoticeBadgeDisplay : public engine::Behaviour {
 public:
  std::string id;
  std::vector<std::string> groupIds;
  engine::Ref<engine::Label> noticeCountText;  // optional
  engine::Ref<engine::GameObject> noticeIcon;

  const std::string& Id() const { return id; }
  void Refresh();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription m_onAdd;
  engine::Subscription m_onComplete;
};
