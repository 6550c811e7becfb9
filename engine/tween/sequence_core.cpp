/*
 * Places parts on a sorted timeline and drives them to match the sequence's eased time. ApplyAt
 * plays out skipped loops one by one, then MoveTo walks the items forwards or backwards from the
 * last time, stored in m_time. The fired and atEnd flags keep finished items from being handled
 * again until a backward move or Rewind resets them. Changes to the timeline refresh the duration.
 */
#include "engine/tween/sequence_core.h"

#include <algorithm>

#include "engine/core/debug.h"

namespace engine {

bool SequenceCore::TargetsAlive() const {
  if (!TweenCore::TargetsAlive()) return false;
  // One dead part ends the whole sequence: its callbacks most likely belong to the same
  // object as the part's target.
  for (const Item& item : m_items)
    if (item.tween != nullptr && !item.tween->TargetsAlive()) return false;
  return true;
}

bool SequenceCore::CanAdd() const {
  if (started) {
    Debug::LogWarning("A sequence cannot take new parts once it has started");
    return false;
  }
  return true;
}

void SequenceCore::Insert(float at, TweenCore* tween) {
  at = std::max(0.f, at);
  // upper_bound lands after equal starts, so parts added first are still handled first when moving
  // forwards.
  auto where = std::upper_bound(m_items.begin(), m_items.end(), at,
                                [](float time, const Item& item) { return time < item.start; });
  Item item;
  item.start = at;
  item.tween = tween;
  m_items.insert(where, std::move(item));
  // Callbacks do not move this, so Join after a callback still lines up with the last tween.
  lastStart = at;
  UpdateDuration();
}

void SequenceCore::InsertCallback(float at, TweenCallback callback) {
  at = std::max(0.f, at);
  auto where = std::upper_bound(m_items.begin(), m_items.end(), at,
                                [](float time, const Item& item) { return time < item.start; });
  Item item;
  item.start = at;
  item.callback = std::move(callback);
  m_items.insert(where, std::move(item));
  UpdateDuration();
}

void SequenceCore::ShiftAll(float seconds) {
  for (Item& item : m_items) item.start += seconds;
  lastStart += seconds;
  m_intervalEnd += seconds;
  UpdateDuration();
}

float SequenceCore::End() const {
  float end = 0.f;
  for (const Item& item : m_items) end = std::max(end, item.start + (item.tween ? item.tween->Span() : 0.f));
  return std::max(end, m_intervalEnd);
}

void SequenceCore::ExtendTo(float end) {
  m_intervalEnd = std::max(m_intervalEnd, end);
  UpdateDuration();
}

float SequenceCore::TimeAt(int loop, float position_) const {
  if (duration <= 0.f) return 0.f;
  return Eased(LoopTime(loop, position_)) * duration;
}

void SequenceCore::ApplyAt(int loop, float position_) {
  // Going to an earlier loop rewinds and replays from loop 0.
  if (loop < m_loop) {
    Rewind();
    m_loop = 0;
  }
  while (m_loop < loop && !killed) {
    // Each skipped loop is run to its end first, so callbacks on a forward pass are not lost.
    MoveTo(TimeAt(m_loop, duration));
    ++m_loop;
    // A yoyo turns round where it is; the other loop types start over.
    if (loopType != LoopType::Yoyo) Rewind();
  }
  if (!killed) MoveTo(TimeAt(loop, position_));
}

void SequenceCore::MoveTo(float time) {
  if (time >= m_time) {
    for (Item& item : m_items) {
      if (killed) return;
      // Items are sorted by start, so no later one can be due.
      if (item.start > time + kTweenTimeTolerance) break;
      if (item.tween == nullptr) {
        if (!item.fired) {
          // Set before the call, so a nested move would not fire it again.
          item.fired = true;
          Fire(item.callback);
        }
        continue;
      }
      if (item.atEnd) continue;
      item.tween->GoToLocal(time - item.start, true);
      item.atEnd = item.tween->complete;
    }
  } else {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
      if (killed) return;
      Item& item = *it;
      if (item.tween == nullptr) {
        // Re-armed when time moves back before it, without a call.
        if (time < item.start - kTweenTimeTolerance) item.fired = false;
        continue;
      }
      float local = std::clamp(time - item.start, 0.f, item.tween->Span());
      // Parts not yet reached, or already at or before this time, stay untouched.
      if (local < item.tween->localTime) {
        item.tween->GoToLocal(local, false);
        item.atEnd = item.tween->complete;
      }
    }
  }
  m_time = time;
}

void SequenceCore::Rewind() {
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    if (killed) return;
    Item& item = *it;
    item.fired = false;
    item.atEnd = false;
    if (item.tween != nullptr && item.tween->started) item.tween->GoToLocal(0.f, false);
  }
  m_time = 0.f;
}

}  // namespace engine
