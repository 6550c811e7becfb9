/*
 * Builds tweens that move, turn, scale, punch, shake or jump a transform. A null transform is
 * refused; otherwise a property's getter and setter go into either a generic value tween or one of
 * the local cores here, with the transform as target. Those cores settle their start in Startup,
 * not when created, and ApplyAt computes the value afresh from it, so skipping through time
 * accumulates no error. Setters for one axis re-read the whole vector, letting tweens on other
 * axes run alongside.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/tween/oscillation.h"
#include "engine/tween/value_tween.h"

namespace engine {
namespace {

using Vector3Getter = std::function<Vector3()>;
using Vector3Setter = std::function<void(Vector3)>;

Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// The signed angle from `from` to `to` the short way round, in -180..180.
float ShortestTurn(float from, float to) {
  // fmod drops whole turns, leaving a value between -360 and 360 that one correction brings into
  // range. From 350 to 10 the difference is -340, which becomes 20; from 0 to 540 it is 180 and
  // stays.
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}

// A z angle in degrees, read back by transforms in 0..360, so the end is found from the
// start when the tween starts.
class AngleTween final : public TweenCore {
 public:
  AngleTween(std::function<float()> getter, std::function<void(float)> setter, float endValue, RotateMode mode)
      : m_getter(std::move(getter)), m_setter(std::move(setter)), m_endValue(endValue), m_mode(mode) {}

  void Startup() override {
    // A start set through SetStartValue wins over the transform's present angle.
    m_start = m_hasStartValue ? m_startValue : m_getter();
    if (relative)
      m_change = m_endValue;
    else if (m_mode == RotateMode::Fast)
      m_change = ShortestTurn(m_start, m_endValue);
    else
      m_change = m_endValue - m_start;
    // Until now the duration field held a speed in degrees per second, so this needs m_change
    // first: 90 degrees at 45 takes 2 seconds. A speed of 0 or less gives a duration of 0.
    if (speedBased) {
      float speed = duration;
      duration = speed > 0.f ? std::fabs(m_change) / speed : 0.f;
    }
  }

  void ApplyAt(int loop, float position_) override {
    float base = m_start;
    // Each loop starts where the previous one ended: with a change of 90, loop 2 starts 180 past
    // m_start.
    if (loopType == LoopType::Incremental) base += m_change * static_cast<float>(loop);
    m_setter(base + m_change * Eased(LoopTime(loop, position_)));
  }

  TweenValueKind valueKind() const override { return TweenValueKind::Float; }
  bool SetStartValue(TweenValueKind kind, const void* value) override {
    // The kind is checked before the cast, because the pointer carries no type; a mismatch leaves
    // the start as it was.
    if (kind != TweenValueKind::Float) return false;
    m_startValue = *static_cast<const float*>(value);
    m_hasStartValue = true;
    return true;
  }

 private:
  std::function<float()> m_getter;
  std::function<void(float)> m_setter;
  float m_endValue;
  RotateMode m_mode;
  float m_start = 0.f;
  float m_change = 0.f;
  float m_startValue = 0.f;
  bool m_hasStartValue = false;
};

// Adds an offset that starts and ends at zero to the start value.
class OffsetTween : public TweenCore {
 public:
  OffsetTween(Vector3Getter getter, Vector3Setter setter, bool snapping)
      : m_getter(std::move(getter)), m_setter(std::move(setter)), m_snapping(snapping) {}

  // The start is read once and kept; reading it during play would add each offset on top of the
  // last.
  void Startup() override { m_start = m_getter(); }
  void ApplyAt(int loop, float position_) override {
    // The offset is zero at eased time 1, so there the property is back at its start, rounded if
    // snapping. Rounding covers the sum, not the offset alone.
    Vector3 v = m_start + Offset(Eased(LoopTime(loop, position_)));
    m_setter(m_snapping ? Snap(v) : v);
  }

 protected:
  virtual Vector3 Offset(float t) const = 0;

 private:
  Vector3Getter m_getter;
  Vector3Setter m_setter;
  bool m_snapping;
  Vector3 m_start;
};

class PunchTween final : public OffsetTween {
 public:
  PunchTween(Vector3Getter getter, Vector3Setter setter, Vector3 punch, int vibrato, float elasticity, bool snapping)
      : OffsetTween(std::move(getter), std::move(setter), snapping),
        m_punch(punch),
        m_vibrato(vibrato),
        m_elasticity(elasticity) {}

 protected:
  Vector3 Offset(float t) const override { return Oscillation::Punch(m_punch, t, m_vibrato, m_elasticity); }

 private:
  Vector3 m_punch;
  int m_vibrato;
  float m_elasticity;
};

class ShakeTween final : public OffsetTween {
 public:
  ShakeTween(Vector3Getter getter, Vector3Setter setter, Vector3 strength, int vibrato, float randomness, bool snapping,
             bool fadeOut)
      : OffsetTween(std::move(getter), std::move(setter), snapping),
        m_strength(strength),
        m_vibrato(vibrato),
        m_randomness(randomness),
        m_fadeOut(fadeOut) {}

  // The shakes are drawn when the tween starts, so the draws happen in frame order.
  void Startup() override {
    OffsetTween::Startup();
    // vibrato counts shakes per second here, unlike in a punch, where it counts swings over the
    // whole tween: 10 over 0.5 seconds gives 5 points. A count of 0 is raised to 1 by Make.
    int count = static_cast<int>(std::lround(static_cast<float>(m_vibrato) * duration));
    m_path = ShakePath::Make(m_strength, count, m_randomness, m_fadeOut);
  }

 protected:
  Vector3 Offset(float t) const override { return m_path.Evaluate(t); }

 private:
  Vector3 m_strength;
  int m_vibrato;
  float m_randomness;
  bool m_fadeOut;
  ShakePath m_path;
};

// Moves along the straight line from start to end and adds the hop height to y, both from the same
// eased time. It works on world position directly through the transform rather than through a
// getter and setter.
class JumpTween final : public TweenCore {
 public:
  JumpTween(Transform* transform, Vector3 endValue, float jumpPower, int numJumps, bool snapping)
      : m_transform(transform),
        m_endValue(endValue),
        m_jumpPower(jumpPower),
        m_numJumps(numJumps),
        m_snapping(snapping) {}

  void Startup() override {
    m_start = m_transform->position();
    m_end = relative ? m_start + m_endValue : m_endValue;
  }
  void ApplyAt(int loop, float position_) override {
    float t = Eased(LoopTime(loop, position_));
    Vector3 v = Vector3::Lerp(m_start, m_end, t);
    // The height is 0 at both ends, so the tween lands on m_end. Going from y 0 to 2 with one jump
    // of 3, t = 0.5 gives 1 + 3 = 4.
    v.y += Oscillation::Jump(m_jumpPower, m_numJumps, t);
    m_transform->SetPosition(m_snapping ? Snap(v) : v);
  }

 private:
  Transform* m_transform;  // not owning; the tween's target, checked before every use
  Vector3 m_endValue;
  float m_jumpPower;
  int m_numJumps;
  bool m_snapping;
  Vector3 m_start;
  Vector3 m_end;
};

// Common last step for the cores defined here: a negative duration becomes 0, and the transform is
// handed over as the tween's target. The duration is set first because ownership of the core
// passes on in the next call.
Tween Start(Transform* transform, std::unique_ptr<TweenCore> core, float duration) {
  core->duration = std::max(0.f, duration);
  return StartTween(std::move(core), transform);
}

// Logs an error naming the calling function and answers false for null; callers then return a
// default Tween and start nothing.
bool Check(const Transform* transform, const char* what) {
  if (transform != nullptr) return true;
  Debug::LogError(std::string(what) + " on a null transform");
  return false;
}

// The setters capture the raw transform: the tween's target check runs before every call.
Tween Rotate(Transform* transform, float endZ, float duration, RotateMode mode, bool local) {
  std::function<float()> get;
  std::function<void(float)> set;
  if (local) {
    get = [transform] { return transform->localEulerAngles().z; };
    set = [transform](float z) {
      // x and y are read back at each step and written unchanged, so only z belongs to this tween.
      Vector3 e = transform->localEulerAngles();
      e.z = z;
      transform->SetLocalEulerAngles(e);
    };
  } else {
    get = [transform] { return transform->eulerAngles().z; };
    set = [transform](float z) {
      Vector3 e = transform->eulerAngles();
      e.z = z;
      transform->SetEulerAngles(e);
    };
  }
  return Start(transform, std::make_unique<AngleTween>(std::move(get), std::move(set), endZ, mode), duration);
}

Tween Shake(Transform* transform, Vector3Getter get, Vector3Setter set, float duration, Vector3 strength, int vibrato,
            float randomness, bool snapping, bool fadeOut) {
  return Start(transform,
               std::make_unique<ShakeTween>(std::move(get), std::move(set), strength, vibrato, randomness, snapping,
                                            fadeOut),
               duration);
}

// These accessors capture the pointer by value and own nothing, so they rely on the transform
// being alive whenever they are called.
Vector3Getter LocalPosition(Transform* t) {
  return [t] { return t->localPosition(); };
}
Vector3Setter SetLocalPosition(Transform* t) {
  return [t](Vector3 v) { t->SetLocalPosition(v); };
}
Vector3Getter LocalEuler(Transform* t) {
  return [t] { return t->localEulerAngles(); };
}
Vector3Setter SetLocalEuler(Transform* t) {
  return [t](Vector3 v) { t->SetLocalEulerAngles(v); };
}
Vector3Getter LocalScale(Transform* t) {
  return [t] { return t->localScale(); };
}
Vector3Setter SetLocalScale(Transform* t) {
  return [t](Vector3 v) { t->SetLocalScale(v); };
}

}  // namespace

Tween DOMove(Transform* transform, Vector3 endValue, float duration) {
  if (!Check(transform, "DOMove")) return {};
  return TweenOn<Vector3>(
      transform, [transform] { return transform->position(); }, [transform](Vector3 v) { transform->SetPosition(v); },
      endValue, duration);
}

Tween DOMoveX(Transform* transform, float endValue, float duration) {
  if (!Check(transform, "DOMoveX")) return {};
  return TweenOn<float>(
      transform, [transform] { return transform->position().x; },
      [transform](float x) {
        // Fetched at each step, so a tween on y or z can run at the same time without being
        // overwritten with old values.
        Vector3 p = transform->position();
        p.x = x;
        transform->SetPosition(p);
      },
      endValue, duration);
}

Tween DOMoveY(Transform* transform, float endValue, float duration) {
  if (!Check(transform, "DOMoveY")) return {};
  return TweenOn<float>(
      transform, [transform] { return transform->position().y; },
      [transform](float y) {
        Vector3 p = transform->position();
        p.y = y;
        transform->SetPosition(p);
      },
      endValue, duration);
}

Tween DOLocalMove(Transform* transform, Vector3 endValue, float duration) {
  if (!Check(transform, "DOLocalMove")) return {};
  return TweenOn<Vector3>(transform, LocalPosition(transform), SetLocalPosition(transform), endValue, duration);
}

Tween DOLocalMoveX(Transform* transform, float endValue, float duration) {
  if (!Check(transform, "DOLocalMoveX")) return {};
  return TweenOn<float>(
      transform, [transform] { return transform->localPosition().x; },
      [transform](float x) {
        Vector3 p = transform->localPosition();
        p.x = x;
        transform->SetLocalPosition(p);
      },
      endValue, duration);
}

Tween DOLocalMoveY(Transform* transform, float endValue, float duration) {
  if (!Check(transform, "DOLocalMoveY")) return {};
  return TweenOn<float>(
      transform, [transform] { return transform->localPosition().y; },
      [transform](float y) {
        Vector3 p = transform->localPosition();
        p.y = y;
        transform->SetLocalPosition(p);
      },
      endValue, duration);
}

Tween DOScale(Transform* transform, float endValue, float duration) {
  return DOScale(transform, Vector3{endValue, endValue, endValue}, duration);
}

Tween DOScale(Transform* transform, Vector3 endValue, float duration) {
  if (!Check(transform, "DOScale")) return {};
  return TweenOn<Vector3>(transform, LocalScale(transform), SetLocalScale(transform), endValue, duration);
}

Tween DORotate(Transform* transform, float endZ, float duration, RotateMode mode) {
  if (!Check(transform, "DORotate")) return {};
  return Rotate(transform, endZ, duration, mode, false);
}

// Only endEuler.z is used; x and y are ignored.
Tween DORotate(Transform* transform, Vector3 endEuler, float duration, RotateMode mode) {
  return DORotate(transform, endEuler.z, duration, mode);
}

Tween DOLocalRotate(Transform* transform, float endZ, float duration, RotateMode mode) {
  if (!Check(transform, "DOLocalRotate")) return {};
  return Rotate(transform, endZ, duration, mode, true);
}

Tween DOLocalRotate(Transform* transform, Vector3 endEuler, float duration, RotateMode mode) {
  return DOLocalRotate(transform, endEuler.z, duration, mode);
}

// The punch acts on local position, so a moving parent carries the swing along.
Tween DOPunchPosition(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity,
                      bool snapping) {
  if (!Check(transform, "DOPunchPosition")) return {};
  return Start(transform,
               std::make_unique<PunchTween>(LocalPosition(transform), SetLocalPosition(transform), punch, vibrato,
                                            elasticity, snapping),
               duration);
}

// punch is in degrees per Euler axis, and snapping is fixed to off, so this tween does not round
// angles.
Tween DOPunchRotation(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity) {
  if (!Check(transform, "DOPunchRotation")) return {};
  return Start(
      transform,
      std::make_unique<PunchTween>(LocalEuler(transform), SetLocalEuler(transform), punch, vibrato, elasticity, false),
      duration);
}

// punch is added to the scale, not multiplied: 0.2 on a scale of 1 peaks below 1.2, since the
// swing is already fading when it reaches its crest.
Tween DOPunchScale(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity) {
  if (!Check(transform, "DOPunchScale")) return {};
  return Start(
      transform,
      std::make_unique<PunchTween>(LocalScale(transform), SetLocalScale(transform), punch, vibrato, elasticity, false),
      duration);
}

Tween DOShakePosition(Transform* transform, float duration, float strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
  // A single strength shakes x and y and leaves z still, since a zero strength gives a zero offset
  // on that axis.
  return DOShakePosition(transform, duration, Vector3{strength, strength, 0.f}, vibrato, randomness, snapping, fadeOut);
}

Tween DOShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
  if (!Check(transform, "DOShakePosition")) return {};
  return Shake(transform, LocalPosition(transform), SetLocalPosition(transform), duration, strength, vibrato,
               randomness, snapping, fadeOut);
}

Tween DOShakeRotation(Transform* transform, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
  // A single strength turns about z alone, where each offset is the strength times the cosine of
  // the drawn angle, shrunk when fading out.
  return DOShakeRotation(transform, duration, Vector3{0.f, 0.f, strength}, vibrato, randomness, fadeOut);
}

Tween DOShakeRotation(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                      bool fadeOut) {
  if (!Check(transform, "DOShakeRotation")) return {};
  return Shake(transform, LocalEuler(transform), SetLocalEuler(transform), duration, strength, vibrato, randomness,
               false, fadeOut);
}

Tween DOShakeScale(Transform* transform, float duration, float strength, int vibrato, float randomness,
                   bool fadeOut) {
  return DOShakeScale(transform, duration, Vector3{strength, strength, 0.f}, vibrato, randomness, fadeOut);
}

Tween DOShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                   bool fadeOut) {
  if (!Check(transform, "DOShakeScale")) return {};
  return Shake(transform, LocalScale(transform), SetLocalScale(transform), duration, strength, vibrato, randomness,
               false, fadeOut);
}

Tween DOJump(Transform* transform, Vector3 endValue, float jumpPower, int numJumps, float duration, bool snapping) {
  if (!Check(transform, "DOJump")) return {};
  // endValue is a world position, or an offset from the start when the tween is relative. The
  // duration covers all the jumps together, so 3 jumps in 1.5 seconds take 0.5 each under a linear
  // ease.
  return Start(transform, std::make_unique<JumpTween>(transform, endValue, jumpPower, numJumps, snapping), duration);
}

}  // namespace engine
