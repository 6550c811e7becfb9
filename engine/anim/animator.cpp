/*
 * Runs at most one current state per layer and applies the layers by rising index, each with its
 * own pose call, so a later layer overwrites instead of blending. A state becomes current through
 * Enter, whether the request comes from Play, from adding the default state or from enabling the
 * player. Advance then moves and applies each current state and dispatches the events once, after
 * the last layer is written.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"

namespace engine {

void Animator::AddState(const std::string& name, std::shared_ptr<AnimationClip> clip, float stateSpeed, int layer) {
  if (layer < 0) {
    Debug::LogWarning("Animator on '" + gameObject()->name() + "': layer " + std::to_string(layer) + " is not a layer");
    return;
  }
  // Lower layers are created along the way: adding to layer 2 first makes layers 0 and 1 too,
  // without states. Growing can move the layers, so the reference below is taken afterwards.
  if (static_cast<int>(m_layers.size()) <= layer) m_layers.resize(static_cast<size_t>(layer) + 1);
  Layer& l = m_layers[static_cast<size_t>(layer)];
  // Has to be read before the base class adds the state, since that removes one of the same name
  // and leaves l.current pointing at it.
  bool wasCurrent = l.current != nullptr && l.current->name() == name;
  ClipState& state = ClipPlayer::AddState(name, std::move(clip), layer);
  state.speed = stateSpeed;
  WrapMode own = state.clip()->wrapMode();
  state.wrapMode = own == WrapMode::Loop || own == WrapMode::PingPong ? own : WrapMode::ClampForever;
  // Cleared before Enter, which would otherwise call SetEnabled on the replaced state.
  if (wasCurrent) l.current = nullptr;
  if (l.defaultState.empty()) l.defaultState = name;
  if (l.current == nullptr && isActiveAndEnabled() && l.defaultState == name) Enter(l, &state, 0.0);
}

void Animator::SetDefaultState(const std::string& name, int layer) {
  if (!HasState(name, layer)) {
    Debug::LogWarning("Animator on '" + gameObject()->name() + "': no state '" + name + "' on layer " +
                      std::to_string(layer));
    return;
  }
  m_layers[static_cast<size_t>(layer)].defaultState = name;
}

void Animator::Enter(Layer& layer, ClipState* state, double time) {
  if (layer.current != nullptr && layer.current != state) layer.current->SetEnabled(false);
  layer.current = state;
  state->SetTime(static_cast<float>(time));
  state->SetEnabled(true);
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  ClipState* state = layer >= 0 ? FindState(stateName, layer) : nullptr;
  if (state == nullptr) {
    Debug::LogWarning("Animator on '" + gameObject()->name() + "': no state '" + stateName + "' on layer " +
                      std::to_string(layer));
    return;
  }
  Layer& l = m_layers[static_cast<size_t>(layer)];
  // Tested before the finite check below, because kKeepTime is itself infinite and would be turned
  // into 0.
  if (normalizedTime == kKeepTime) {
    if (l.current == state) return;
    Enter(l, state, 0.0);
    return;
  }
  if (!std::isfinite(normalizedTime)) normalizedTime = 0.f;
  // Time is not wrapped here: 1.5 on a clip of 2 seconds enters at 3 seconds, and wrapping happens
  // when the pose is taken.
  Enter(l, state, static_cast<double>(normalizedTime) * state->length());
}

ClipState* Animator::GetCurrentState(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(m_layers.size())) return nullptr;
  return m_layers[static_cast<size_t>(layer)].current;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  ClipState* state = GetCurrentState(layer);
  if (state == nullptr) return info;
  info.name = state->name();
  info.normalizedTime = state->normalizedTime();
  info.length = state->length();
  info.speed = state->speed * speed;
  WrapMode wrap = state->resolvedWrapMode();
  info.loop = wrap == WrapMode::Loop || wrap == WrapMode::PingPong;
  return info;
}

void Animator::OnPlayerEnable() {
  for (auto& layer : m_layers) {
    if (layer.current != nullptr || layer.defaultState.empty()) continue;
    // The layer's index is its distance from the start of the vector's storage.
    if (ClipState* state = FindState(layer.defaultState, static_cast<int>(&layer - m_layers.data())))
      Enter(layer, state, 0.0);
  }
}

void Animator::Advance(float deltaTime) {
  for (auto& layer : m_layers) {
    ClipState* state = layer.current;
    if (state == nullptr) continue;
    MoveState(*state, static_cast<double>(deltaTime) * state->speed * speed);
    // A list of one state takes the single-state path of ApplyPose, so any weight above 0 writes
    // the curve values in full.
    m_one.assign(1, state);
    ApplyPose(m_one);
  }
  DispatchEvents();
}

}  // namespace engine
