#include "engine/ui/layout_rebuilder.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Which layout roles a component's class plays. A layout pass visits every component of the
// tree each frame, and a failed cross-cast walks the whole class hierarchy comparing type
// names, so the answer is kept per class.
struct LayoutRoles {
  bool element = false;
  bool controller = false;
};

const LayoutRoles& RolesOf(Component* component) {
  static std::unordered_map<const std::type_info*, LayoutRoles> roles;
  const std::type_info* type = &typeid(*component);
  auto it = roles.find(type);
  if (it == roles.end()) {
    LayoutRoles found{dynamic_cast<ILayoutElement*>(component) != nullptr, dynamic_cast<ILayoutController*>(component) != nullptr};
    it = roles.emplace(type, found).first;
  }
  return it->second;
}

void CalculateInputs(Transform* t, int axis) {
  GameObject* object = t->gameObject();
  if (!object->activeSelf()) return;
  for (int i = 0; i < t->childCount(); ++i) CalculateInputs(t->GetChild(i), axis);
  for (const auto& component : object->components()) {
    if (!RolesOf(component.get()).element) continue;
    auto* element = dynamic_cast<ILayoutElement*>(component.get());
    if (element == nullptr || !component->isEnabled()) continue;
    if (axis == 0)
      element->CalculateLayoutInputHorizontal();
    else
      element->CalculateLayoutInputVertical();
  }
}

void SetLayout(Transform* t, int axis) {
  GameObject* object = t->gameObject();
  if (!object->activeSelf()) return;
  // Size fitters first: a group lays its children out in the rect its fitter has just sized.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& component : object->components()) {
      if (!RolesOf(component.get()).controller) continue;
      auto* controller = dynamic_cast<ILayoutController*>(component.get());
      if (controller == nullptr || !component->isEnabled() || controller->IsSelfController() != (pass == 0)) continue;
      if (axis == 0)
        controller->SetLayoutHorizontal();
      else
        controller->SetLayoutVertical();
    }
  }
  for (int i = 0; i < t->childCount(); ++i) SetLayout(t->GetChild(i), axis);
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform* root) {
  if (root == nullptr || !root->gameObject()->activeInHierarchy()) return;
  for (int axis = 0; axis < 2; ++axis) {
    CalculateInputs(root, axis);
    SetLayout(root, axis);
  }
}

}  // namespace engine
