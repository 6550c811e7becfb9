/*
 * Passes one show or hide call on to the animation components of an object. Each public call that
 * needs the list runs Initialize first, so callers need no set-up and may call before the
 * components have started. The components run side by side, each with its own tween and duration.
 */
#include "app/simple_animation/simple_anim_object.h"

#include "app/simple_animation/simple_anim_base.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"

namespace Kestrova::SimpleAnimation {

void SimpleAnimObject::Initialize() {
  // The list is gathered once; a component added later is not picked up while checkInit stays
  // true.
  if (checkInit) return;
  checkInit = true;
  simpleAnim.clear();
  for (SimpleAnimBase* anim : gameObject()->GetComponents<SimpleAnimBase>()) simpleAnim.emplace_back(anim);
}

void SimpleAnimObject::Show(bool immediately) { Show(Callback{}, immediately); }

void SimpleAnimObject::Show(Callback onEndShow, bool immediately) {
  Initialize();
  for (const auto& ref : simpleAnim) {
    SimpleAnimBase* anim = ref.Get();
    // Unlike Hide, this asks for enabled alone, so components on an inactive object are shown too.
    if (anim != nullptr && anim->enabled()) anim->Show(onEndShow, immediately);
  }
  hasShown = true;
}

void SimpleAnimObject::Hide(bool immediately) { Hide(Callback{}, immediately); }

void SimpleAnimObject::Hide(Callback onEndHide, bool immediately) {
  Initialize();
  for (const auto& ref : simpleAnim) {
    SimpleAnimBase* anim = ref.Get();
    if (anim != nullptr && anim->isActiveAndEnabled()) anim->Hide(onEndHide, immediately);
  }
  hasShown = false;
}

float SimpleAnimObject::TimeDuration() {
  Initialize();
  // Just the front entry is tried: if that component is gone the result is 0, even when later ones
  // still exist.
  SimpleAnimBase* first = simpleAnim.empty() ? nullptr : simpleAnim.front().Get();
  if (first == nullptr) {
    engine::Debug::LogError("SimpleObject has no SimpleAnimBase");
    return 0.f;
  }
  return first->timeDuration;
}

void SimpleAnimObject::SetTimeDuration(float seconds) {
  Initialize();
  timeDuration = seconds;
  for (const auto& ref : simpleAnim)
    if (SimpleAnimBase* anim = ref.Get()) anim->timeDuration = seconds;
}

SimpleAnimBase* SimpleAnimObject::GetAnimBase() {
  Initialize();
  SimpleAnimBase* first = simpleAnim.empty() ? nullptr : simpleAnim.front().Get();
  if (first == nullptr) engine::Debug::LogError("This SimpleAnimObject does not have any SimpleAnimBase component");
  return first;
}

}  // namespace Kestrova::SimpleAnimation
