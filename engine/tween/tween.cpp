/*
 * Turns calls on a weak handle into reads and writes on the tween's core. The methods look the
 * core up again through Core(), and a dead handle gives null, which they answer with zero, false
 * or no action. Play, pause, restart, complete and kill also pass through Controllable(), which
 * turns away tweens owned by a sequence, while the Apply settings write to the core's fields
 * directly. New value tweens enter through Create() and MakeValueTween(), which returns a dead
 * handle when there is no setter.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <memory>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tween.h"

namespace engine {
namespace {

// Decides which field of EaseParams a lone SetEase number fills, see ApplyOvershoot().
bool IsElastic(EaseType ease) {
  return ease == EaseType::InElastic || ease == EaseType::OutElastic || ease == EaseType::InOutElastic;
}

// Controls on a tween inside a sequence would fight the sequence.
TweenCore* Controllable(TweenCore* core, const char* what) {
  // A dead handle passes through as null without a log, so callers need a single null test for
  // both "dead" and "driven by a sequence".
  if (core != nullptr && core->parent != nullptr) {
    Debug::LogWarning(std::string("Tween ") + what + " ignored: the tween is inside a sequence");
    return nullptr;
  }
  return core;
}

template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
  // Tested up front because calling an empty std::function throws, and that would otherwise
  // surface only once the tween runs, far from the code that made it.
  if (!setter) {
    Debug::LogError("Tween::To needs a setter");
    return {};
  }
  // The null target means nothing ties the tween to an object's lifetime until SetTarget() or
  // SetLink() is called.
  return TweenOn<T>(nullptr, std::move(getter), std::move(setter), endValue, duration);
}

}  // namespace

TweenCore* TweenHandle::Core() const {
  // Serial 0 is what a default-made handle holds, so it reads as dead without asking the manager.
  if (m_key.serial == 0) return nullptr;
  TweenManager* manager = TweenManager::Current();
  // The result is for immediate use: anything that runs callbacks can kill the tween, after which
  // Core() must be asked again, as Kill() does.
  return manager ? manager->Resolve(m_key) : nullptr;
}

bool TweenHandle::IsActive() const { return Core() != nullptr; }

bool TweenHandle::IsPlaying() const {
  const TweenCore* c = Core();
  return c != nullptr && c->playing && !c->complete;
}

bool TweenHandle::IsComplete() const {
  const TweenCore* c = Core();
  return c != nullptr && c->complete;
}

bool TweenHandle::IsInSequence() const {
  const TweenCore* c = Core();
  return c != nullptr && c->parent != nullptr;
}

float TweenHandle::ElapsedPercentage(bool includeLoops) const {
  const TweenCore* c = Core();
  if (c == nullptr) return 0.f;
  // Answered before the division because a completed tween has already counted its last loop, and
  // one of zero duration would fall into the next test and read as 0.
  if (c->complete) return 1.f;
  if (c->duration <= 0.f) return 0.f;
  // Infinite loops have no total to divide by; with loops at -1 the total below would be negative.
  if (!includeLoops || c->loops < 0) return std::clamp(c->position / c->duration, 0.f, 1.f);
  float total = c->duration * static_cast<float>(c->loops);
  // With a duration of 2, 3 loops, 1 of them done and position 1, this gives (2 * 1 + 1) / 6 =
  // 0.5.
  return std::clamp((c->duration * static_cast<float>(c->completedLoops) + c->position) / total, 0.f, 1.f);
}

float TweenHandle::Elapsed(bool includeLoops) const {
  const TweenCore* c = Core();
  if (c == nullptr) return 0.f;
  if (!includeLoops) return c->position;
  // On completion the last loop is in completedLoops while position still stands at duration, so
  // adding position would count that loop twice: 3 loops of 2 seconds would read 8 instead of 6.
  if (c->complete) return c->duration * static_cast<float>(c->completedLoops);
  return c->duration * static_cast<float>(c->completedLoops) + c->position;
}

float TweenHandle::Duration(bool includeLoops) const {
  const TweenCore* c = Core();
  if (c == nullptr) return 0.f;
  if (!includeLoops) return c->duration;
  return c->loops < 0 ? -1.f : c->duration * static_cast<float>(c->loops);
}

int TweenHandle::CompletedLoops() const {
  const TweenCore* c = Core();
  return c ? c->completedLoops : 0;
}

int TweenHandle::Loops() const {
  const TweenCore* c = Core();
  return c ? c->loops : 0;
}

float TweenHandle::timeScale() const {
  const TweenCore* c = Core();
  return c ? c->timeScale : 0.f;
}

TweenId TweenHandle::id() const {
  const TweenCore* c = Core();
  return c ? c->id : TweenId();
}

void TweenHandle::Play() const {
  // Resumes a paused tween but does not revive a completed one, since Step() also tests the
  // complete flag; that takes Restart().
  if (TweenCore* c = Controllable(Core(), "Play")) c->playing = true;
}

void TweenHandle::Pause() const {
  if (TweenCore* c = Controllable(Core(), "Pause")) c->playing = false;
}

void TweenHandle::TogglePause() const {
  if (TweenCore* c = Controllable(Core(), "TogglePause")) c->playing = !c->playing;
}

void TweenHandle::Restart(bool includeDelay) const {
  if (TweenCore* c = Controllable(Core(), "Restart")) c->Restart(includeDelay);
}

void TweenHandle::Complete() const {
  if (TweenCore* c = Controllable(Core(), "Complete")) c->Complete();
}

void TweenHandle::Kill(bool complete) const {
  TweenCore* c = Controllable(Core(), "Kill");
  if (c == nullptr) return;
  // Completing does nothing for infinite loops and leaves the tween alive when auto-kill is off,
  // so the kill below is still needed in those cases.
  if (complete) {
    c->Complete();
    c = Core();  // completing may have killed it
    if (c == nullptr) return;
  }
  // The true asks for OnKill to fire; the core passes false when a target or link object has died.
  c->manager->Kill(*c, true);
}

void TweenHandle::ApplyDelay(float seconds) {
  // Clamped because Span() and GoToLocal() add and subtract the delay as a length of time.
  if (TweenCore* c = Core()) c->delay = std::max(0.f, seconds);
}

void TweenHandle::ApplyEase(EaseType ease, const EaseParams& params) {
  if (TweenCore* c = Core()) {
    c->ease = ease;
    c->easeParams = params;
  }
}

void TweenHandle::ApplyOvershoot(EaseType ease, float overshootOrAmplitude) {
  // Starts from fresh parameters, so values given by an earlier SetEase() call go back to their
  // defaults.
  EaseParams params;
  if (IsElastic(ease))
    params.amplitude = overshootOrAmplitude;
  else
    params.overshoot = overshootOrAmplitude;
  ApplyEase(ease, params);
}

void TweenHandle::ApplyRelative(bool relative) {
  if (TweenCore* c = Core()) c->relative = relative;
}

void TweenHandle::ApplyLoops(int loops, LoopType type) {
  if (TweenCore* c = Core()) {
    // Keeps the rule the core relies on, that loops is either -1 or at least 1: -5 becomes -1, 0
    // becomes 1 and 3 stays 3.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
  }
}

void TweenHandle::ApplySpeedBased(bool speedBased) {
  TweenCore* c = Core();
  if (c == nullptr) return;
  // Only switching it on is refused; passing false is accepted for sequences and their parts too.
  if (speedBased && (c->AsSequence() != nullptr || c->parent != nullptr)) {
    Debug::LogWarning("SetSpeedBased is ignored for sequences and their parts");
    return;
  }
  c->speedBased = speedBased;
}

void TweenHandle::ApplyId(const TweenId& id) {
  if (TweenCore* c = Core()) c->id = id;
}

void TweenHandle::ApplyTarget(const Object* target) {
  // Kept as an id rather than a pointer, so the core can find out that the object is gone without
  // touching its memory.
  if (TweenCore* c = Core()) c->target = target ? target->GetInstanceID() : ObjectId{};
}

void TweenHandle::ApplyUpdate(bool unscaled) {
  if (TweenCore* c = Core()) c->unscaled = unscaled;
}

void TweenHandle::ApplyTimeScale(float scale) {
  // A negative scale becomes 0, so a tween cannot be run backwards this way. At scale 0 it stands
  // still, yet Step() goes on firing OnUpdate once the delay is over.
  if (TweenCore* c = Core()) c->timeScale = std::max(0.f, scale);
}

void TweenHandle::ApplyLink(const GameObject* link) {
  if (TweenCore* c = Core()) c->link = link ? link->GetInstanceID() : ObjectId{};
}

void TweenHandle::ApplyAutoKill(bool autoKill) {
  if (TweenCore* c = Core()) c->autoKill = autoKill;
}

void TweenHandle::ApplyCallback(CallbackSlot slot, TweenCallback callback) {
  TweenCore* c = Core();
  if (c == nullptr) return;
  // Storage for callbacks is made on the first call that sets one. Each slot holds a single
  // callback, so a later call replaces the earlier one and an empty function clears it.
  TweenCore::Callbacks& callbacks = c->EditCallbacks();
  switch (slot) {
    case CallbackSlot::Start: callbacks.onStart = std::move(callback); break;
    case CallbackSlot::Update: callbacks.onUpdate = std::move(callback); break;
    case CallbackSlot::StepComplete: callbacks.onStepComplete = std::move(callback); break;
    case CallbackSlot::Complete: callbacks.onComplete = std::move(callback); break;
    case CallbackSlot::Kill: callbacks.onKill = std::move(callback); break;
  }
}

namespace {

// Hands the value over as an untyped pointer, so kind must name exactly the type T; the overloads
// below keep the two in step.
template <class T>
void ChangeStart(TweenCore* c, TweenValueKind kind, const T& value) {
  if (c == nullptr) return;
  // Too late by then, as the start has been set up and the value in use derives from it.
  if (c->started) {
    Debug::LogWarning("SetStartValue ignored: the tween has already started");
    return;
  }
  if (!c->SetStartValue(kind, &value)) Debug::LogWarning("SetStartValue ignored: the tween has another value type");
}

}  // namespace

Tween& Tween::SetStartValue(float value) {
  ChangeStart(Core(), TweenValueKind::Float, value);
  return *this;
}

// The argument's type picks the overload: 5 is passed as Int and 5.f as Float, and it has to match
// the tweened type.
Tween& Tween::SetStartValue(int value) {
  ChangeStart(Core(), TweenValueKind::Int, value);
  return *this;
}

Tween& Tween::SetStartValue(Vector2 value) {
  ChangeStart(Core(), TweenValueKind::Vector2, value);
  return *this;
}

Tween& Tween::SetStartValue(Vector3 value) {
  ChangeStart(Core(), TweenValueKind::Vector3, value);
  return *this;
}

Tween& Tween::SetStartValue(Color value) {
  ChangeStart(Core(), TweenValueKind::Color, value);
  return *this;
}

// To() lands in one of these overloads, chosen by the std::function types it built, which keeps
// the template that makes the tween out of the header.
Tween Tween::Create(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
  return MakeValueTween<float>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tween::Create(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration) {
  return MakeValueTween<int>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tween::Create(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                    float duration) {
  return MakeValueTween<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tween::Create(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                    float duration) {
  return MakeValueTween<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tween::Create(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
  return MakeValueTween<Color>(std::move(getter), std::move(setter), endValue, duration);
}

}  // namespace engine
