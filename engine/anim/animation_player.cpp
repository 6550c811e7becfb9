/*
 * Steps all enabled clip states side by side and writes them as one pose weighted by the states'
 * weights. Play, fade and stop requests only change the states' flags, weights, times and fade
 * fields; Advance acts on them in a fixed order: fade, playhead, pose, then switching off what
 * ended, then events. The end-of-step work has to stay behind the pose, or a clip's final frame
 * would not show. Sample and Advance both refill the same scratch list, so its content does not
 * outlive a call.
 */
#include "engine/anim/animation_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"

namespace engine {

ClipState* AnimationPlayer::AddClip(std::shared_ptr<AnimationClip> newClip, std::string name) {
  if (!newClip) {
    Debug::LogWarning("AnimationPlayer on '" + gameObject()->name() + "': AddClip with no clip");
    return nullptr;
  }
  if (name.empty()) name = newClip->name();
  return &AddState(std::move(name), std::move(newClip), 0);
}

void AnimationPlayer::RemoveClip(const std::string& name) {
  if (ClipState* state = GetState(name)) RemoveState(state);
}

bool AnimationPlayer::Play() {
  if (!clip) return false;
  ClipState* state = GetState(clip->name());
  // The name alone is not enough: a state of that name may hold a different clip, in which case
  // AddClip replaces it and the pointer must be taken anew.
  if (state == nullptr || state->clip() != clip) state = AddClip(clip);
  return Play(state->name());
}

bool AnimationPlayer::Play(const std::string& name) {
  ClipState* target = GetState(name);
  if (target == nullptr) {
    Debug::LogWarning("AnimationPlayer on '" + gameObject()->name() + "': no clip named '" + name + "' to play");
    return false;
  }
  for (const auto& state : states()) {
    if (state.get() == target) continue;
    if (state->enabled()) Stop(state->name());
  }
  // Ends a fade still running on the target; otherwise Advance would go on pulling its weight
  // towards the old goal.
  target->m_fadeRate = 0.f;
  target->weight = 1.f;
  target->SetEnabled(true);
  return true;
}

bool AnimationPlayer::CrossFade(const std::string& name, float fadeLength) {
  ClipState* target = GetState(name);
  if (target == nullptr) {
    Debug::LogWarning("AnimationPlayer on '" + gameObject()->name() + "': no clip named '" + name + "' to fade in");
    return false;
  }
  if (fadeLength <= 0.f) return Play(name);
  for (const auto& state : states()) {
    if (state.get() == target || !state->enabled()) continue;
    state->m_fadeTarget = 0.f;
    // The rate is for a full change from 1 to 0, so a state already partly faded finishes early:
    // with a fadeLength of 0.5 the rate is 2, and a weight of 0.5 reaches 0 after 0.25 seconds.
    state->m_fadeRate = 1.f / fadeLength;
    state->m_stopWhenFaded = true;
  }
  // A target that is already playing keeps its time and weight, so one caught while fading out
  // turns back from where it is without a jump.
  if (!target->enabled()) {
    target->weight = 0.f;
    target->SetEnabled(true);
  }
  target->m_fadeTarget = 1.f;
  target->m_fadeRate = 1.f / fadeLength;
  target->m_stopWhenFaded = false;
  return true;
}

void AnimationPlayer::Stop() {
  for (const auto& state : states()) Stop(state->name());
}

void AnimationPlayer::Stop(const std::string& name) {
  ClipState* state = GetState(name);
  if (state == nullptr) return;
  state->m_fadeRate = 0.f;
  state->SetEnabled(false);
  // Besides rewinding, this renews the state's serial even if the state was disabled before, so
  // its events still in the queue are dropped.
  state->SetTime(0.f);
}

void AnimationPlayer::Rewind(const std::string& name) {
  if (ClipState* state = GetState(name)) state->SetTime(0.f);
}

bool AnimationPlayer::IsPlaying(const std::string& name) const {
  ClipState* state = GetState(name);
  return state != nullptr && state->enabled();
}

bool AnimationPlayer::isPlaying() const {
  return std::any_of(states().begin(), states().end(), [](const auto& s) { return s->enabled(); });
}

void AnimationPlayer::Sample() {
  m_scratch.clear();
  for (const auto& state : states())
    if (state->enabled()) m_scratch.push_back(state.get());
  ApplyPose(m_scratch);
}

void AnimationPlayer::OnPlayerEnable() {
  if (playAutomatically && clip && !isPlaying()) Play();
}

void AnimationPlayer::Advance(float deltaTime) {
  m_scratch.clear();
  for (const auto& state : states())
    if (state->enabled()) m_scratch.push_back(state.get());
  if (m_scratch.empty()) return;

  std::vector<ClipState*> ended;
  for (ClipState* state : m_scratch) {
    if (state->m_fadeRate > 0.f) {
      float step = state->m_fadeRate * deltaTime;
      // Lands on the goal instead of passing it: a rate of 2 and a delta of 0.05 give a step of
      // 0.1, which takes a weight of 0.95 to exactly 1, not 1.05.
      if (std::abs(state->m_fadeTarget - state->weight) <= step) {
        state->weight = state->m_fadeTarget;
        state->m_fadeRate = 0.f;
        if (state->m_stopWhenFaded && state->weight <= 0.f) ended.push_back(state);
      } else {
        state->weight += state->weight < state->m_fadeTarget ? step : -step;
      }
    }
    MoveState(*state, static_cast<double>(deltaTime) * state->speed);
    if (state->resolvedWrapMode() == WrapMode::Once) {
      const double len = state->length();
      if ((state->speed > 0.f && state->m_time >= len) || (state->speed < 0.f && state->m_time <= 0.0)) {
        // The last pose is applied below before the state stops.
        state->m_time = state->speed > 0.f ? len : 0.0;
        // A state can finish its fade-out and reach its end in the same step, so it may be in the
        // list already.
        if (std::find(ended.begin(), ended.end(), state) == ended.end()) ended.push_back(state);
      }
    }
  }
  ApplyPose(m_scratch);
  for (ClipState* state : ended) {
    // The fields are set directly because SetEnabled and SetTime would renew the serial, and
    // DispatchEvents would then drop the events this step has just queued, such as one at the
    // clip's end.
    state->m_enabled = false;
    state->m_time = 0.0;
    state->m_includeStart = true;
    state->m_fadeRate = 0.f;
  }
  DispatchEvents();
}

}  // namespace engine
