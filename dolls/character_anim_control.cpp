#include "dolls/character_anim_control.h"

#include <algorithm>
#include <cmath>

#include "data/sql_database_wrapper.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/skeletal/skeleton_graphic.h"
#include "engine/skeletal/skeleton_renderer.h"

namespace {

// Poses freeze within a few seconds of their start; a bad time freezes at once.
constexpr float kLongestPause = 60.f;

}  // namespace

void CharacterAnimControl::Awake() {
  m_initialized = true;
  std::erase_if(allCharacterAnimId, [](int id) { return SQLDatabaseWrapper::CheckDisableCosmeticItem(id); });
  for (int id : allCharacterAnimId) {
    if (auto item = SQLDatabaseWrapper::GetCosmeticItemData(id)) m_allCharacterAnim.push_back(item->filename);
  }
}

engine::SkeletonInstance* CharacterAnimControl::ActiveRig() const {
  if (engine::SkeletonGraphic* graphic = skeletonGraphic.Get()) return graphic;
  return skeletonAnimation.Get();
}

engine::AnimationState* CharacterAnimControl::State() const {
  engine::SkeletonInstance* rig = ActiveRig();
  return rig != nullptr ? rig->animationState() : nullptr;
}

bool CharacterAnimControl::CanPlay(const std::string& anim) const {
  return std::find(m_allCharacterAnim.begin(), m_allCharacterAnim.end(), anim) != m_allCharacterAnim.end();
}

void CharacterAnimControl::ResetState() {
  engine::AnimationState* state = State();
  if (state == nullptr) return;
  if (m_pauseRoutine) StopCoroutine(m_pauseRoutine);
  if (m_loopRoutine) StopCoroutine(m_loopRoutine);
  m_pauseRoutine = {};
  m_loopRoutine = {};
  engine::SkeletonInstance* rig = ActiveRig();
  if (rig->timeScale == 0.f) rig->timeScale = 1.f;
  state->SetEmptyAnimation(0, kResetMixSeconds);
}

void CharacterAnimControl::ResetStateAndPlayAnim(const std::string& anim, bool loop) {
  engine::AnimationState* state = State();
  if (state == nullptr) return;
  const std::string& name = CanPlay(anim) ? anim : idleAnim;
  state->SetAnimation(0, name, loop);
  if (!loop) state->AddAnimation(0, idleAnim, true, 0.f);
}

void CharacterAnimControl::PlayAnim(const std::string& anim, bool loop) {
  ResetState();
  if (!loop) {
    ResetStateAndPlayAnim(anim, false);
    return;
  }
  if (!gameObject()->activeInHierarchy()) {
    engine::Debug::LogWarning("GameObject " + gameObject()->name() + " is inactivate, animation won't be played correctly.");
    return;
  }
  m_loopRoutine = StartCoroutine(LoopRoutine(anim));
}

engine::Routine CharacterAnimControl::LoopRoutine(std::string anim) {
  engine::AnimationState* state = State();
  if (state == nullptr) co_return;
  if (!CanPlay(anim)) anim = idleAnim;
  state->SetAnimation(0, idleAnim, false);
  co_await engine::WaitForSeconds(kLoopLeadSeconds);
  ResetStateAndPlayAnim(anim, true);
}

void CharacterAnimControl::PlayAnim(const std::string& anim, float playTime) {
  ResetState();
  PlayAnim(anim, false);
  if (State() == nullptr || !gameObject()->activeInHierarchy()) return;
  m_pauseRoutine = StartCoroutine(PauseRoutine(playTime));
}

engine::Routine CharacterAnimControl::PauseRoutine(float playTime) {
  float seconds = std::isfinite(playTime) ? std::clamp(playTime, 0.f, kLongestPause) : 0.f;
  co_await engine::WaitForSeconds(seconds);
  // The rig whose state plays the pose is the one that stops, the UI graphic included.
  if (engine::SkeletonInstance* rig = ActiveRig()) rig->timeScale = 0.f;
}

std::string CharacterAnimControl::GetRandomAnim() const {
  if (!m_initialized || m_allCharacterAnim.empty()) return {};
  int index = engine::Random::Range(0, static_cast<int>(m_allCharacterAnim.size()));
  return m_allCharacterAnim[static_cast<size_t>(index)];
}

void CharacterAnimControl::PlayRandomAnim() {
  std::string anim = GetRandomAnim();
  ResetState();
  ResetStateAndPlayAnim(anim, false);
}

void CharacterAnimControl::SetDefaultPoseInstantly() {
  if (engine::AnimationState* state = State()) state->SetEmptyAnimation(0, 0.f);
}
