/*
 * Holds a clip's curves and time-sorted events and answers two questions for a playhead: which
 * clip time it stands at, and which events it passed on its way. Both resolve the wrap mode first
 * and take play time that may run past the length or below zero. Event collection cuts a looping
 * or pingpong move into stretches of one length, converts each to clip time and scans the events
 * there. Edits to curves, events or length raise the version.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct PropertyName {
  AnimatedProperty property;
  const char* name;
};

// Both lookups below search this one table, so the names read from files and the names given back
// cannot differ. An enum value without a row prints as "?" and cannot be parsed.
constexpr PropertyName kPropertyNames[] = {
    {AnimatedProperty::LocalPositionX, "localPosition.x"},
    {AnimatedProperty::LocalPositionY, "localPosition.y"},
    {AnimatedProperty::LocalPositionZ, "localPosition.z"},
    {AnimatedProperty::LocalEulerAnglesZ, "localEulerAngles.z"},
    {AnimatedProperty::LocalScaleX, "localScale.x"},
    {AnimatedProperty::LocalScaleY, "localScale.y"},
    {AnimatedProperty::LocalScaleZ, "localScale.z"},
    {AnimatedProperty::ColorR, "color.r"},
    {AnimatedProperty::ColorG, "color.g"},
    {AnimatedProperty::ColorB, "color.b"},
    {AnimatedProperty::ColorA, "color.a"},
    {AnimatedProperty::Alpha, "alpha"},
};

}  // namespace

const char* AnimatedPropertyName(AnimatedProperty property) {
  for (const auto& entry : kPropertyNames)
    if (entry.property == property) return entry.name;
  return "?";
}

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
  for (const auto& entry : kPropertyNames)
    if (name == entry.name) return entry.property;
  return std::nullopt;
}

bool IsColorProperty(AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::ColorR:
    case AnimatedProperty::ColorG:
    case AnimatedProperty::ColorB:
    case AnimatedProperty::ColorA:
    case AnimatedProperty::Alpha:
      return true;
    default:
      return false;
  }
}

float AnimationClip::length() const {
  if (m_length > 0.f) return m_length;
  float end = 0.f;
  for (const auto& binding : m_curves) end = std::max(end, binding.curve.lastTime());
  // The last event is also the latest, because AddEvent keeps the list sorted.
  if (!m_events.empty()) end = std::max(end, m_events.back().time);
  return end;
}

void AnimationClip::SetLength(float seconds) {
  m_length = seconds > 0.f ? seconds : 0.f;
  Touch();
}

void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
  Touch();
  for (auto& binding : m_curves) {
    if (binding.path == path && binding.property == property) {
      binding.curve = std::move(curve);
      return;
    }
  }
  m_curves.push_back({std::move(path), property, std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
  Touch();
  // The upper bound lies behind events of equal time, which keeps their order of adding.
  auto at = std::upper_bound(m_events.begin(), m_events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  m_events.insert(at, std::move(event));
}

void AnimationClip::ClearCurves() {
  Touch();
  m_curves.clear();
}

WrapMode AnimationClip::ResolveWrap(WrapMode stateMode) const {
  WrapMode mode = stateMode == WrapMode::Default ? m_wrapMode : stateMode;
  return mode == WrapMode::Default ? WrapMode::Once : mode;
}

double AnimationClip::WrapTime(double time, WrapMode mode) const {
  const double len = length();
  if (len <= 0.0) return 0.0;
  switch (ResolveWrap(mode)) {
    case WrapMode::Loop: {
      double t = std::fmod(time, len);
      // The remainder takes the sign of the time, so negative play time is lifted into the clip:
      // with length 2, -0.5 becomes 1.5. A time of exactly 2 gives 0, the start.
      return t < 0.0 ? t + len : t;
    }
    case WrapMode::PingPong: {
      double t = std::fmod(time, 2.0 * len);
      if (t < 0.0) t += 2.0 * len;
      // One cycle is there and back. With length 2, a time of 2.5 is past the turn and gives 4 -
      // 2.5 = 1.5.
      return t <= len ? t : 2.0 * len - t;
    }
    default:
      return std::clamp(time, 0.0, len);
  }
}

// Events in clip time between a and b (either order); b is always included, a only with
// includeA, so a zero-length stretch fires only what sits exactly there and only then.
void AnimationClip::CollectLocal(double a, double b, bool includeA, std::vector<const AnimationEvent*>& out) const {
  if (a < b) {
    for (const auto& e : m_events) {
      double t = e.time;
      if ((t > a || (includeA && t == a)) && t <= b) out.push_back(&e);
    }
  } else {
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
      double t = it->time;
      if ((t < a || (includeA && t == a)) && t >= b) out.push_back(&*it);
    }
  }
}

void AnimationClip::CollectEvents(double from, double to, bool includeFrom, WrapMode mode,
                                  std::vector<const AnimationEvent*>& out) const {
  if (m_events.empty()) return;
  // A playhead that has not moved passed nothing, unless its starting point itself still has to be
  // counted.
  if (from == to && !includeFrom) return;
  const WrapMode wrap = ResolveWrap(mode);
  const double len = length();
  // Modes that don't repeat hold at the ends, so both points are clamped and one scan is enough. A
  // clip of length zero also comes here, since the stretches below divide by the length.
  if (len <= 0.0 || (wrap != WrapMode::Loop && wrap != WrapMode::PingPong)) {
    double a = std::clamp(from, 0.0, std::max(len, 0.0));
    double b = std::clamp(to, 0.0, std::max(len, 0.0));
    CollectLocal(a, b, includeFrom, out);
    return;
  }
  // The playhead is cut into stretches of one clip length. A loop's boundary is two clip
  // times (the end and the start), so entering a stretch includes its start; a pingpong
  // turn is one clip time, already included as the end of the stretch before.
  const bool entryIncluded = wrap == WrapMode::Loop;
  // Turns play time within stretch k into clip time. Odd pingpong stretches run backwards: with
  // length 2, time 2.5 lies in stretch 1, which starts at 2, and maps to 2 + 2 - 2.5 = 1.5. The
  // clamp removes rounding errors at the edges.
  auto toLocal = [&](double t, double start, int64_t k) {
    bool reversed = wrap == WrapMode::PingPong && (k % 2 != 0);
    double local = reversed ? start + len - t : t - start;
    return std::clamp(local, 0.0, len);
  };
  // Going forward, a boundary belongs to the stretch it starts. A loop of length 1 moving from 0.5
  // to 1 scans 0.5 to 1, then the single point 0, so events at the end and at the start both fire.
  // The next step begins in stretch 1 without its start and does not repeat them.
  if (to >= from) {
    const auto k0 = static_cast<int64_t>(std::floor(from / len));
    const auto k1 = static_cast<int64_t>(std::floor(to / len));
    for (int64_t k = k0; k <= k1; ++k) {
      double start = static_cast<double>(k) * len;
      double a = std::max(from, start);
      double b = std::max(a, std::min(to, start + len));
      CollectLocal(toLocal(a, start, k), toLocal(b, start, k), k == k0 ? includeFrom : entryIncluded, out);
    }
  } else {
    // Going backward, a boundary belongs to the stretch it ends, hence the ceiling minus one: with
    // length 1, a playhead at exactly 1 is in stretch 0, not 1. Moving from 1.5 to 0.5 scans 0.5
    // down to 0, then 1 down to 0.5.
    const auto k0 = static_cast<int64_t>(std::ceil(from / len)) - 1;
    const auto k1 = static_cast<int64_t>(std::ceil(to / len)) - 1;
    for (int64_t k = k0; k >= k1; --k) {
      double start = static_cast<double>(k) * len;
      double a = std::min(from, start + len);
      double b = std::min(a, std::max(to, start));
      CollectLocal(toLocal(a, start, k), toLocal(b, start, k), k == k0 ? includeFrom : entryIncluded, out);
    }
  }
}

}  // namespace engine
