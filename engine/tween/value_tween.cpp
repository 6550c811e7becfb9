/*
 * Registers new tweens with the current world's manager and instantiates ValueTween for the types
 * TweenMath covers, matching the extern template declarations in the header.
 */
#include "engine/tween/value_tween.h"

#include "engine/tween/tween_manager.h"

namespace engine {

Tween StartTween(std::unique_ptr<TweenCore> core, const Object* target) {
  TweenManager* manager = TweenManager::Acquire();
  if (manager == nullptr) return {};
  if (target != nullptr) core->target = target->GetInstanceID();
  return Tween(TweenHandle(manager->Add(std::move(core))));
}

template class ValueTween<float>;
template class ValueTween<int>;
template class ValueTween<Vector2>;
template class ValueTween<Vector3>;
template class ValueTween<Color>;

}  // namespace engine
