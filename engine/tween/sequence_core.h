#pragma once

#include <vector>

#include "engine/tween/tween_core.h"

namespace engine {

// The timeline of a sequence: tweens and callbacks at start times. The sequence's own time
// is eased as a whole, then each part is put where that time says, in start order when
// moving forwards and in reverse order when moving backwards, so that parts tweening the
// same value hand it on correctly.
class SequenceCore final : public TweenCore {
 public:
  struct Item {
    float start = 0.f;
    TweenCore* tween = nullptr;  // owned by the manager; null for a callback
    TweenCallback callback;
    bool fired = false;          // a callback, in the current pass
    bool atEnd = false;          // a tween, put at its end
  };

  SequenceCore() { ease = EaseType::Linear; }  // a sequence keeps its parts' timing unless asked

  SequenceCore* AsSequence() override { return this; }
  void ApplyAt(int loop, float position) override;
  bool TargetsAlive() const override;
  void Rewound() override {
    Rewind();
    m_loop = 0;
  }

  // Adds a part; false (logged) when the sequence has already started.
  bool CanAdd() const;
  void Insert(float at, TweenCore* tween);
  void InsertCallback(float at, TweenCallback callback);
  // Moves every part later by `seconds`.
  void ShiftAll(float seconds);
  float End() const;  // end of the last part or interval
  // Makes the sequence last at least until `end` (appended intervals).
  void ExtendTo(float end);
  float lastStart = 0.f;  // where Join puts the next part

  const std::vector<Item>& items() const { return m_items; }

 private:
  void MoveTo(float time);
  void Rewind();
  float TimeAt(int loop, float position) const;
  void UpdateDuration() { duration = End(); }

  std::vector<Item> m_items;  // by start time; equal starts keep insertion order
  float m_intervalEnd = 0.f;
  int m_loop = 0;             // the loop the parts were last put in
  float m_time = 0.f;         // where, in eased sequence seconds
};

}  // namespace engine
