#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

class GameObject;
class TweenCore;

enum class LoopType {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every second loop plays backwards
  Incremental,  // each loop continues from where the last one ended
};

using TweenCallback = std::function<void()>;

// What tweens are tagged with to be found and killed together: a number, an engine object
// (kept by its id, so a destroyed object never matches a newer one) or any other address.
class TweenId {
 public:
  TweenId() = default;
  TweenId(std::nullptr_t) {}  // NOLINT: "no id"
  TweenId(int value) : m_kind(Kind::Number), m_value(value) {}  // NOLINT: implicit on purpose
  TweenId(ObjectId object) : m_kind(Kind::Object), m_object(object) {}  // NOLINT
  TweenId(const Object* object) {  // NOLINT
    if (object) {
      m_kind = Kind::Object;
      m_object = object->GetInstanceID();
    }
  }
  // Text is not an id: two equal strings need not share an address.
  TweenId(const char*) = delete;
  TweenId(const void* address) {  // NOLINT
    if (address) {
      m_kind = Kind::Address;
      m_value = static_cast<int64_t>(reinterpret_cast<uintptr_t>(address));
    }
  }

  bool IsSet() const { return m_kind != Kind::None; }
  // The object this id names, when it names one.
  bool NamesObject(ObjectId object) const { return m_kind == Kind::Object && m_object == object; }
  bool operator==(const TweenId& other) const {
    if (m_kind != other.m_kind) return false;
    if (m_kind == Kind::Object) return m_object == other.m_object;
    return m_value == other.m_value;
  }

 private:
  enum class Kind : uint8_t { None, Number, Object, Address };
  Kind m_kind = Kind::None;
  int64_t m_value = 0;
  ObjectId m_object;
};

// The slot a tween occupies in its manager and a process-wide serial number that is never
// given twice, so a handle to a killed tween never names a newer one in the same slot.
struct TweenKey {
  uint32_t index = 0;
  uint32_t serial = 0;
  bool operator==(const TweenKey&) const = default;
};

// A weak handle to a tween or sequence of the current world. A handle reads as dead once the
// tween is killed (by Kill, by completing with auto-kill on, or because its target or link
// object was destroyed); calls on a dead handle do nothing and queries answer 0 or false.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(TweenKey key) : m_key(key) {}

  bool IsActive() const;    // not killed
  bool IsPlaying() const;   // active, not paused and not complete
  bool IsComplete() const;  // reached its end; only seen when auto-kill is off
  bool IsInSequence() const;
  // Progress through the whole tween (all loops, delay excluded), or through the current
  // loop only. 0..1; infinite loops always answer the current loop.
  float ElapsedPercentage(bool includeLoops = true) const;
  // Seconds played, delay excluded; of all loops or of the current loop.
  float Elapsed(bool includeLoops = true) const;
  // Seconds of one loop, or of all loops (-1 for infinite loops). A speed-based tween knows
  // its duration only once it has started.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  int Loops() const;
  float timeScale() const;
  TweenId id() const;

  // Controls. A tween inside a sequence is driven by its sequence and ignores them.
  void Play() const;
  void Pause() const;
  void TogglePause() const;
  // Back to the start (start values applied at once) and playing; the delay runs again
  // when includeDelay is set.
  void Restart(bool includeDelay = true) const;
  // Jumps to the end, firing OnComplete (and OnKill when auto-kill is on). Infinite loops
  // have no end: nothing happens.
  void Complete() const;
  // Fires OnKill; with complete set, completes first.
  void Kill(bool complete = false) const;

  TweenKey key() const { return m_key; }
  explicit operator bool() const { return IsActive(); }
  bool operator==(const TweenHandle& other) const { return m_key == other.m_key; }

 protected:
  TweenCore* Core() const;

  void ApplyDelay(float seconds);
  void ApplyEase(EaseType ease, const EaseParams& params);
  void ApplyOvershoot(EaseType ease, float overshootOrAmplitude);
  void ApplyRelative(bool relative);
  void ApplyLoops(int loops, LoopType type);
  void ApplySpeedBased(bool speedBased);
  void ApplyId(const TweenId& id);
  void ApplyTarget(const Object* target);
  void ApplyUpdate(bool unscaled);
  void ApplyTimeScale(float scale);
  void ApplyLink(const GameObject* link);
  void ApplyAutoKill(bool autoKill);
  enum class CallbackSlot { Start, Update, StepComplete, Complete, Kill };
  void ApplyCallback(CallbackSlot slot, TweenCallback callback);

  TweenKey m_key;
};

// The fluent settings shared by tweens and sequences; each returns the handle it was called
// on so that settings chain. Settings that shape the start (delay, relative, speed-based)
// only count before the tween has started.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  TweenSettings() = default;
  explicit TweenSettings(const TweenHandle& handle) : TweenHandle(handle) {}

  // Seconds before the first loop; counts once, not per loop.
  Self& SetDelay(float seconds) { ApplyDelay(seconds); return Me(); }
  Self& SetEase(EaseType ease) { ApplyEase(ease, EaseParams{}); return Me(); }
  // Back: overshoot; Elastic: amplitude.
  Self& SetEase(EaseType ease, float overshootOrAmplitude) { ApplyOvershoot(ease, overshootOrAmplitude); return Me(); }
  Self& SetEase(EaseType ease, float amplitude, float period) {
    ApplyEase(ease, EaseParams{1.70158f, amplitude, period});
    return Me();
  }
  // The end value counts as an offset from the start value.
  Self& SetRelative(bool relative = true) { ApplyRelative(relative); return Me(); }
  // loops: 1 or more, or -1 for ever.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) { ApplyLoops(loops, type); return Me(); }
  // The duration becomes a speed in units per second; the real duration is found when the
  // tween starts, from the distance it has to travel. Ignored inside sequences.
  Self& SetSpeedBased(bool speedBased = true) { ApplySpeedBased(speedBased); return Me(); }
  Self& SetId(const TweenId& id) { ApplyId(id); return Me(); }
  // The object the tween works on: it is killed, without callbacks, once that object is
  // destroyed, and DOTween::Kill(target) finds it.
  Self& SetTarget(const Object* target) { ApplyTarget(target); return Me(); }
  // true: steps by unscaled time, so it runs at time scale 0.
  Self& SetUpdate(bool unscaled) { ApplyUpdate(unscaled); return Me(); }
  Self& SetTimeScale(float scale) { ApplyTimeScale(scale); return Me(); }
  // The tween dies, without callbacks, when this object is destroyed.
  Self& SetLink(const GameObject* link) { ApplyLink(link); return Me(); }
  // Off: a completed tween stays alive (and can be restarted) until killed.
  Self& SetAutoKill(bool autoKill = true) { ApplyAutoKill(autoKill); return Me(); }

  // Once, when the tween first starts playing (after its delay).
  Self& OnStart(TweenCallback callback) { ApplyCallback(CallbackSlot::Start, std::move(callback)); return Me(); }
  // After each step that moved the tween.
  Self& OnUpdate(TweenCallback callback) { ApplyCallback(CallbackSlot::Update, std::move(callback)); return Me(); }
  // At the end of each loop, before OnComplete.
  Self& OnStepComplete(TweenCallback callback) {
    ApplyCallback(CallbackSlot::StepComplete, std::move(callback));
    return Me();
  }
  Self& OnComplete(TweenCallback callback) { ApplyCallback(CallbackSlot::Complete, std::move(callback)); return Me(); }
  // When killed by Kill or by auto-kill; not when the target or link object dies, since the
  // callback most likely belongs to that object.
  Self& OnKill(TweenCallback callback) { ApplyCallback(CallbackSlot::Kill, std::move(callback)); return Me(); }

 private:
  Self& Me() { return static_cast<Self&>(*this); }
};

// A tween of one value between its start (read when the tween starts) and an end value.
class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;
  Tween(const TweenHandle& handle) : TweenSettings(handle) {}  // NOLINT: a sequence is a tween too

  // A tween of any float, int, Vector2, Vector3 or Color through a getter and a setter.
  // The getter is read once, when the tween starts. The tween does not know what the
  // functions touch: give it SetTarget or SetLink when they capture an object that may die.
  template <class Getter, class Setter, class End>
  static Tween To(Getter&& getter, Setter&& setter, const End& endValue, float duration) {
    using Value = std::decay_t<std::invoke_result_t<Getter&>>;
    static_assert(std::is_same_v<Value, float> || std::is_same_v<Value, int> || std::is_same_v<Value, Vector2> ||
                      std::is_same_v<Value, Vector3> || std::is_same_v<Value, Color>,
                  "Tween::To tweens float, int, Vector2, Vector3 or Color");
    return Create(std::function<Value()>(std::forward<Getter>(getter)),
                  std::function<void(Value)>(std::forward<Setter>(setter)), static_cast<Value>(endValue), duration);
  }

  // Starts from this value instead of reading the getter; it is applied when the tween
  // starts (after its delay). Must match the tweened type.
  Tween& SetStartValue(float value);
  Tween& SetStartValue(int value);
  Tween& SetStartValue(Vector2 value);
  Tween& SetStartValue(Vector3 value);
  Tween& SetStartValue(Color value);

  static Tween Create(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  static Tween Create(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration);
  static Tween Create(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                      float duration);
  static Tween Create(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                      float duration);
  static Tween Create(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);
};

}  // namespace engine
