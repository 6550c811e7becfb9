/*
 * Run starts the hide animation, waits for its length in real time, calls `then` and deactivates
 * the overlay; with no length it goes straight on.
 */
#include "app/loading/loading_overlay_hide.h"

#include "app/simple_animation/simple_anim_base.h"
#include "app/simple_animation/simple_anim_object.h"
#include "engine/core/game_object.h"

using Kestrova::SimpleAnimation::SimpleAnimObject;

float LoadingOverlayHide::Length(SimpleAnimObject* anim) {
  if (anim == nullptr) return 0.f;
  anim->Initialize();
  // Only the first animation counts towards the length; a missing one means no wait.
  if (anim->simpleAnim.empty() || !anim->simpleAnim.front()) return 0.f;
  return anim->simpleAnim.front()->TweenDuration();
}

engine::Routine LoadingOverlayHide::Run(SimpleAnimObject* anim, engine::GameObject* overlay,
                                        std::function<void()> then) {
  // Held by Ref because the overlay may be destroyed during the wait.
  engine::Ref<engine::GameObject> target = overlay;
  float length = Length(anim);
  if (anim != nullptr) anim->Hide(false);
  if (length > 0.f) co_await engine::WaitForSecondsRealtime(length);
  if (then) then();
  if (engine::GameObject* go = target.Get()) go->SetActive(false);
}
