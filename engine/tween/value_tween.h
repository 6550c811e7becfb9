#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/math.h"
#include "engine/tween/tween_core.h"

namespace engine {

// Arithmetic a tweened value type needs: offsets, scaling and a length for speed-based tweens.
template <class T>
struct TweenMath;

template <>
struct TweenMath<float> {
  static constexpr TweenValueKind kKind = TweenValueKind::Float;
  static float Add(float a, float b) { return a + b; }
  static float Sub(float a, float b) { return a - b; }
  static float Scale(float v, float s) { return v * s; }
  static float Length(float v) { return std::fabs(v); }
};

template <>
struct TweenMath<int> {
  static constexpr TweenValueKind kKind = TweenValueKind::Int;
  static int Add(int a, int b) { return a + b; }
  static int Sub(int a, int b) { return a - b; }
  static int Scale(int v, float s) { return static_cast<int>(std::lround(static_cast<float>(v) * s)); }
  static float Length(int v) { return std::fabs(static_cast<float>(v)); }
};

template <>
struct TweenMath<Vector2> {
  static constexpr TweenValueKind kKind = TweenValueKind::Vector2;
  static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
  static Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
  static Vector2 Scale(Vector2 v, float s) { return v * s; }
  static float Length(Vector2 v) { return v.magnitude(); }
};

template <>
struct TweenMath<Vector3> {
  static constexpr TweenValueKind kKind = TweenValueKind::Vector3;
  static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
  static Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
  static Vector3 Scale(Vector3 v, float s) { return v * s; }
  static float Length(Vector3 v) { return v.magnitude(); }
};

template <>
struct TweenMath<Color> {
  static constexpr TweenValueKind kKind = TweenValueKind::Color;
  static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static Color Scale(Color v, float s) { return {v.r * s, v.g * s, v.b * s, v.a * s}; }
  static float Length(Color v) { return std::sqrt(v.r * v.r + v.g * v.g + v.b * v.b + v.a * v.a); }
};

// A tween of one value from its start to its end through a getter and a setter.
template <class T>
class ValueTween final : public TweenCore {
 public:
  using Math = TweenMath<T>;

  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration_)
      : m_getter(std::move(getter)), m_setter(std::move(setter)), m_endValue(endValue) {
    duration = duration_;
  }

  void Startup() override {
    m_start = m_hasStartValue ? m_startValue : (m_getter ? m_getter() : T{});
    T end = relative ? Math::Add(m_start, m_endValue) : m_endValue;
    m_change = Math::Sub(end, m_start);
    if (speedBased) {
      float speed = duration;
      duration = speed > 0.f ? Math::Length(m_change) / speed : 0.f;
    }
  }

  void ApplyAt(int loop, float position_) override {
    if (!m_setter) return;
    T base = m_start;
    if (loopType == LoopType::Incremental && loop > 0)
      base = Math::Add(m_start, Math::Scale(m_change, static_cast<float>(loop)));
    m_setter(Math::Add(base, Math::Scale(m_change, Eased(LoopTime(loop, position_)))));
  }

  TweenValueKind valueKind() const override { return Math::kKind; }

  bool SetStartValue(TweenValueKind kind, const void* value) override {
    if (kind != Math::kKind) return false;
    m_startValue = *static_cast<const T*>(value);
    m_hasStartValue = true;
    return true;
  }

 private:
  std::function<T()> m_getter;
  std::function<void(T)> m_setter;
  T m_endValue{};
  T m_start{};
  T m_change{};
  T m_startValue{};
  bool m_hasStartValue = false;
};

// Hands a new tween to the current world's manager with `target` (may be null) as its
// target; a dead handle, logged, without a world.
Tween StartTween(std::unique_ptr<TweenCore> core, const Object* target);

// A value tween on an engine object through a getter and a setter that may capture the
// object's raw pointer: the target check runs before every call.
template <class T>
Tween TweenOn(const Object* target, std::function<T()> getter, std::function<void(T)> setter, T endValue,
              float duration) {
  auto core =
      std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), endValue, duration < 0.f ? 0.f : duration);
  return StartTween(std::move(core), target);
}

extern template class ValueTween<float>;
extern template class ValueTween<int>;
extern template class ValueTween<Vector2>;
extern template class ValueTween<Vector3>;
extern template class ValueTween<Color>;

}  // namespace engine
