#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AnimationState;
class SkeletonGraphic;
class SkeletonInstance;
class SkeletonRenderer;
}  // namespace engine

// Drives a doll rig's track 0: loops the idle, plays a short reaction when the doll is
// dressed, loops actions, and plays poses (an action played once and frozen at a moment).
// The animation state used is the UI graphic's when there is one, else the world rig's; with
// neither (a rig not loaded yet) every operation does nothing. Only the idle and the actions
// whose names were gathered at creation can be played; any other name plays the idle.
class CharacterAnimControl : public engine::Behaviour {
 public:
  static constexpr float kLoopLeadSeconds = 1.f;  // the idle shown before an action loops
  static constexpr float kResetMixSeconds = 0.5f;

  // Design time.
  engine::Ref<engine::SkeletonRenderer> skeletonAnimation;
  engine::Ref<engine::SkeletonGraphic> skeletonGraphic;  // a split rig sets the one it makes
  std::string idleAnim = "idle";
  std::vector<int> allCharacterAnimId;  // catalogue ids of the actions, by their filename

  // The actions' animation names, gathered once at creation without the remotely disabled.
  const std::vector<std::string>& allCharacterAnim() const { return m_allCharacterAnim; }
  bool initialized() const { return m_initialized; }

  void PlayIdleAnim() { PlayAnim(idleAnim, true); }
  // Once, then the idle loops; looping: a second of idle, then the animation loops.
  void PlayAnim(const std::string& anim, bool loop);
  // A pose: the animation once, frozen `playTime` seconds after its start until the next
  // play or reset.
  void PlayAnim(const std::string& anim, float playTime);
  // A random action once, then the idle.
  void PlayRandomAnim();
  // A uniformly drawn action name; empty, which plays the idle, before the names are
  // gathered or when there are none (remote configuration may disable every action).
  std::string GetRandomAnim() const;
  // Stops the pose and loop routines, unfreezes the rig and fades track 0 to the setup pose.
  void ResetState();
  // Sets the animation on track 0 (the idle for a name that cannot be played); not looping,
  // the idle loops right after it. Resets nothing itself.
  void ResetStateAndPlayAnim(const std::string& anim, bool loop);
  // The setup pose at once, as before a picture; routines and the time scale stay as they are.
  void SetDefaultPoseInstantly();

  // The rig whose animation state is used; null when none is loaded.
  engine::SkeletonInstance* ActiveRig() const;
  bool CanPlay(const std::string& anim) const;

  void Awake() override;

 private:
  engine::AnimationState* State() const;
  engine::Routine LoopRoutine(std::string anim);
  engine::Routine PauseRoutine(float playTime);

  std::vector<std::string> m_allCharacterAnim;
  engine::Coroutine m_pauseRoutine;
  engine::Coroutine m_loopRoutine;
  bool m_initialized = false;
};
