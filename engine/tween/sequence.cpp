/*
 * Builds sequences by passing each call through the handle to the manager's live core. Live
 * filters out dead or already started sequences, Add vets the part and picks its start time, and
 * the SequenceCore stores it. A refused part logs a warning and leaves the timeline as it was, so
 * chained calls carry on with the same handle.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <memory>

#include "engine/core/debug.h"
#include "engine/tween/sequence_core.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

SequenceCore* Live(const TweenHandle& handle) {
  // The key is resolved anew on each call, so no core pointer is kept between calls.
  TweenManager* manager = TweenManager::Current();
  TweenCore* core = manager ? manager->Resolve(handle.key()) : nullptr;
  SequenceCore* sequence = core ? core->AsSequence() : nullptr;
  if (sequence == nullptr) {
    Debug::LogWarning("Sequence call on a dead sequence ignored");
    return nullptr;
  }
  return sequence->CanAdd() ? sequence : nullptr;
}

}  // namespace

Sequence Sequence::Create() {
  TweenManager* manager = TweenManager::Acquire();
  if (manager == nullptr) return {};
  // The manager takes ownership of the core; the handle is built from what Add returns.
  return Sequence(TweenHandle(manager->Add(std::make_unique<SequenceCore>())));
}

void Sequence::Add(Placement placement, float atTime, const TweenHandle& tween) {
  SequenceCore* sequence = Live(*this);
  if (sequence == nullptr) return;
  TweenCore* part = sequence->manager->Resolve(tween.key());
  if (part == nullptr) {
    Debug::LogWarning("A dead tween cannot join a sequence");
    return;
  }
  if (part->parent != nullptr) {
    Debug::LogWarning("A tween cannot join a second sequence");
    return;
  }
  if (part->started || part->delayElapsed > 0.f) {
    Debug::LogWarning("A tween that has started playing cannot join a sequence");
    return;
  }
  // Walks from this sequence up through its parents: if the part is one of them, adding it would
  // close a cycle.
  for (const TweenCore* up = sequence; up != nullptr; up = up->parent) {
    if (up == part) {
      Debug::LogWarning("A sequence cannot contain itself");
      return;
    }
  }
  // From here on the part is changed, so these lines follow the checks that can refuse it.
  if (part->loops < 0) {
    Debug::LogWarning("Infinite loops inside a sequence count as one loop");
    part->loops = 1;
  }
  if (part->speedBased) {
    Debug::LogWarning("Speed-based tweens inside a sequence keep their duration in seconds");
    part->speedBased = false;
  }
  float at = 0.f;
  switch (placement) {
    case Placement::Append: at = sequence->End(); break;
    case Placement::Join: at = sequence->lastStart; break;
    case Placement::Insert: at = std::max(0.f, atTime); break;
    case Placement::Prepend:
      // Make room before the part goes in at 0, or it would be shifted along with the rest.
      sequence->ShiftAll(part->Span());
      at = 0.f;
      break;
  }
  part->parent = sequence;
  sequence->Insert(at, part);
  sequence->manager->Adopted(*part);
}

Sequence& Sequence::Append(const TweenHandle& tween) {
  Add(Placement::Append, 0.f, tween);
  return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
  Add(Placement::Join, 0.f, tween);
  return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenHandle& tween) {
  Add(Placement::Insert, atTime, tween);
  return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& tween) {
  Add(Placement::Prepend, 0.f, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (SequenceCore* sequence = Live(*this)) sequence->ExtendTo(sequence->End() + std::max(0.f, seconds));
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  // ShiftAll moves the interval end too, so this lengthens even an empty sequence.
  if (SequenceCore* sequence = Live(*this)) sequence->ShiftAll(std::max(0.f, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  if (SequenceCore* sequence = Live(*this)) sequence->InsertCallback(sequence->End(), std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, TweenCallback callback) {
  if (SequenceCore* sequence = Live(*this)) sequence->InsertCallback(atTime, std::move(callback));
  return *this;
}

}  // namespace engine
