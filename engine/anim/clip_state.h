#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class IColorTarget;
class Transform;

// The playhead of one clip on one player: its time, speed, weight and whether it plays.
// Owned by its player; keep a pointer only within a call (a clip replaced or removed
// takes its state with it).
class ClipState {
 public:
  ClipState(std::string name, std::shared_ptr<AnimationClip> clip, int layer = 0);
  ClipState(const ClipState&) = delete;
  ClipState& operator=(const ClipState&) = delete;

  const std::string& name() const { return m_name; }
  const std::shared_ptr<AnimationClip>& clip() const { return m_clip; }
  int layer() const { return m_layer; }
  float length() const { return m_clip->length(); }

  // Seconds of clip per second of play; negative plays backwards, 0 holds the time set.
  float speed = 1.f;
  // Relative to the other playing states of the player that animate the same property.
  float weight = 1.f;
  // Default: the clip's own mode.
  WrapMode wrapMode = WrapMode::Default;

  // An enabled state is stepped and applied every frame.
  bool enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Seconds played; runs past the length on looping clips (normalizedTime 2.5 is half way
  // through the third cycle). Setting it jumps without firing the events in between; an
  // event exactly at the new time fires when play goes on from there.
  float time() const { return static_cast<float>(m_time); }
  void SetTime(float seconds);
  float normalizedTime() const;
  void SetNormalizedTime(float normalized);
  // The clip time the pose is taken at, after wrapping.
  float clipTime() const { return static_cast<float>(m_clip->WrapTime(m_time, wrapMode)); }
  WrapMode resolvedWrapMode() const { return m_clip->ResolveWrap(wrapMode); }

 private:
  friend class ClipPlayer;
  friend class AnimationPlayer;
  friend class Animator;

  struct Bound {
    size_t curve = 0;                  // index into the clip's curves
    Ref<Transform> transform;
    Ref<Component> colorOwner;
    IColorTarget* color = nullptr;     // not owning; valid while colorOwner resolves
  };

  void Changed();  // an outside change: events queued before it are dropped

  std::string m_name;
  std::shared_ptr<AnimationClip> m_clip;
  int m_layer = 0;
  bool m_enabled = false;
  double m_time = 0.0;
  bool m_includeStart = true;  // the next step fires an event exactly at the current time
  uint64_t m_serial = 0;
  bool m_removed = false;

  float m_fadeTarget = 0.f;    // cross-fading towards this weight while m_fadeRate > 0
  float m_fadeRate = 0.f;      // weight per second
  bool m_stopWhenFaded = false;

  std::vector<Bound> m_bound;
  uint64_t m_boundVersion = 0;
};

}  // namespace engine
