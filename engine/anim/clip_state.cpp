/*
 * Renews a state's serial whenever its time is set or its enabled flag changes, which lets the
 * player tell outdated events from current ones.
 */
#include "engine/anim/clip_state.h"

namespace engine {
namespace {
uint64_t g_nextSerial = 1;
}

// A null clip is replaced by an empty one, so the accessors can use m_clip without a check.
ClipState::ClipState(std::string name, std::shared_ptr<AnimationClip> clip, int layer)
    : m_name(std::move(name)), m_clip(clip ? std::move(clip) : std::make_shared<AnimationClip>()), m_layer(layer),
      m_serial(g_nextSerial++) {}

void ClipState::Changed() { m_serial = g_nextSerial++; }

void ClipState::SetEnabled(bool enabled) {
  // Setting the same value is no change, so events already queued stay valid.
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  if (enabled) m_includeStart = true;
  Changed();
}

void ClipState::SetTime(float seconds) {
  m_time = seconds;
  m_includeStart = true;
  Changed();
}

float ClipState::normalizedTime() const {
  float len = length();
  return len > 0.f ? static_cast<float>(m_time / len) : 0.f;
}

void ClipState::SetNormalizedTime(float normalized) { SetTime(normalized * length()); }

}  // namespace engine
