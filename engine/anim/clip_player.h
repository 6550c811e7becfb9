#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_state.h"
#include "engine/core/component.h"

namespace engine {

enum class AnimationUpdateMode {
  Normal,         // scaled time: stops with a time scale of 0
  UnscaledTime,   // real frame time, whatever the time scale
};

// What the clip players share: their states, the pose they write on the object's tree and
// the events they hand to named handlers. Players are stepped once a frame in the
// animation phase by the anim system (anim_system.h), after tweens and before rendering.
class ClipPlayer : public Behaviour {
 public:
  using EventHandler = std::function<void(const AnimationEvent&)>;

  ClipPlayer();
  ~ClipPlayer() override;

  AnimationUpdateMode updateMode = AnimationUpdateMode::Normal;

  // Calls `handler` for every event of a clip named `functionName`, after the frame's pose
  // is applied. Several handlers of one name run in the order they were added. Answers an
  // id for RemoveEventHandler.
  int AddEventHandler(std::string functionName, EventHandler handler);
  void RemoveEventHandler(int id);

  // Finds the animated children again by their paths (after the tree changed).
  void Rebind();

  // Moves the playing states on by deltaTime seconds, applies the pose and runs the events
  // passed. The anim system calls this once a frame.
  virtual void Advance(float deltaTime) = 0;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  virtual void OnPlayerEnable() {}
  virtual void OnPlayerDisable() {}

  ClipState* FindState(const std::string& name, int layer) const;
  ClipState& AddState(std::string name, std::shared_ptr<AnimationClip> clip, int layer);
  // The state stays readable until the events of this step are dispatched.
  void RemoveState(ClipState* state);
  const std::vector<std::unique_ptr<ClipState>>& states() const { return m_states; }

  // Moves a state's playhead by `delta` seconds of clip and queues the events passed.
  void MoveState(ClipState& state, double delta);
  // Writes the states' values, weighing each property by the states' relative weights;
  // states of weight 0 write nothing.
  void ApplyPose(const std::vector<ClipState*>& states);
  void DispatchEvents();

 private:
  struct Handler {
    int id;
    std::string name;
    EventHandler fn;
  };
  struct PendingEvent {
    ClipState* state;
    uint64_t serial;
    AnimationEvent event;
  };
  struct Blend {
    const void* target;
    AnimatedProperty property;
    ClipState::Bound* bound;
    float sum;
    float weight;
  };

  void Bind(ClipState& state);
  void Write(ClipState::Bound& bound, AnimatedProperty property, float value);
  void RunHandlers(const AnimationEvent& event);

  std::vector<std::unique_ptr<ClipState>> m_states;
  std::vector<std::unique_ptr<ClipState>> m_removed;  // kept while events may point at them
  std::vector<Handler> m_handlers;
  int m_nextHandlerId = 1;
  std::set<std::string> m_warnedUnhandled;
  std::vector<PendingEvent> m_pending;
  std::vector<const AnimationEvent*> m_collect;
  std::vector<Blend> m_blend;
  int m_dispatching = 0;
};

}  // namespace engine
