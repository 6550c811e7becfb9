/*
 * Applies one operation to many tweens, picked by id or target or taken from the manager's top
 * level. The bulk operations first collect handles, then test each one just before acting on it,
 * because an earlier callback may have changed it. Their counts cover only the tweens that passed
 * the test. With no current manager, lists come back empty and counts are zero.
 */
#include "engine/tween/dotween.h"

#include "engine/tween/tween_core.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// Handles rather than pointers: a callback fired by one kill may kill the others.
std::vector<TweenHandle> Find(const TweenId& idOrTarget) {
  std::vector<TweenHandle> out;
  TweenManager* manager = TweenManager::Current();
  if (manager == nullptr) return out;
  for (TweenCore* core : manager->Matching(idOrTarget)) out.emplace_back(core->key);
  return out;
}

std::vector<TweenHandle> All() {
  std::vector<TweenHandle> out;
  TweenManager* manager = TweenManager::Current();
  if (manager == nullptr) return out;
  for (TweenCore* core : manager->TopLevel()) out.emplace_back(core->key);
  return out;
}

int KillEach(const std::vector<TweenHandle>& tweens, bool complete) {
  int n = 0;
  for (const TweenHandle& tween : tweens) {
    // If killing the first of three tweens also kills the second through a callback, the second is
    // skipped here and the result is 2.
    if (!tween.IsActive()) continue;
    tween.Kill(complete);
    ++n;
  }
  return n;
}

}  // namespace

int DOTween::Kill(const TweenId& idOrTarget, bool complete) { return KillEach(Find(idOrTarget), complete); }

int DOTween::KillAll(bool complete) { return KillEach(All(), complete); }

int DOTween::Complete(const TweenId& idOrTarget) {
  int n = 0;
  for (const TweenHandle& tween : Find(idOrTarget)) {
    // A negative loop count means the tween repeats without end, so it has no final state to jump
    // to and is neither completed nor counted.
    if (!tween.IsActive() || tween.IsComplete() || tween.Loops() < 0) continue;
    tween.Complete();
    ++n;
  }
  return n;
}

int DOTween::Pause(const TweenId& idOrTarget) {
  int n = 0;
  for (const TweenHandle& tween : Find(idOrTarget)) {
    if (!tween.IsPlaying()) continue;
    tween.Pause();
    ++n;
  }
  return n;
}

int DOTween::Play(const TweenId& idOrTarget) {
  int n = 0;
  for (const TweenHandle& tween : Find(idOrTarget)) {
    // Finished tweens are passed over, so this resumes paused ones but does not restart any.
    if (!tween.IsActive() || tween.IsPlaying() || tween.IsComplete()) continue;
    tween.Play();
    ++n;
  }
  return n;
}

bool DOTween::IsTweening(const TweenId& idOrTarget, bool alsoCheckIfPlaying) {
  for (const TweenHandle& tween : Find(idOrTarget))
    if (!alsoCheckIfPlaying || tween.IsPlaying()) return true;
  return false;
}

std::vector<Tween> DOTween::TweensById(const TweenId& id, bool playingOnly) {
  std::vector<Tween> out;
  TweenManager* manager = TweenManager::Current();
  // An unset id returns nothing, rather than being compared with tweens that were given no id.
  if (manager == nullptr || !id.IsSet()) return out;
  for (TweenCore* core : manager->TopLevel()) {
    if (!(core->id == id)) continue;
    // The playing flag alone is not enough; a tween also marked complete is left out.
    if (playingOnly && !(core->playing && !core->complete)) continue;
    out.emplace_back(TweenHandle(core->key));
  }
  return out;
}

int DOTween::TotalActiveTweens() {
  TweenManager* manager = TweenManager::Current();
  return manager ? static_cast<int>(manager->ActiveCount()) : 0;
}

int DOKill(const Object* target, bool complete) { return DOTween::Kill(TweenId(target), complete); }

int DOComplete(const Object* target) { return DOTween::Complete(TweenId(target)); }

}  // namespace engine
