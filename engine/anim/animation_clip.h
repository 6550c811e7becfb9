#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_curve.h"

namespace engine {

// What a playhead does at the ends of a clip. Default means "the clip's own mode" on a
// state, and "once" on a clip.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// What a curve drives on its target object. Transform values are local; colour values go
// through the object's IColorTarget (see color_target.h).
enum class AnimatedProperty {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalEulerAnglesZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  ColorR,
  ColorG,
  ColorB,
  ColorA,
  Alpha,  // the alpha of a group (a canvas group); an object without one fades its colour
};

// Names as written in clip files: "localPosition.x", "localEulerAngles.z", "color.a", "alpha".
const char* AnimatedPropertyName(AnimatedProperty property);
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);
bool IsColorProperty(AnimatedProperty property);

// One curve of a clip on a child found by its path below the animated object ("" is the
// object itself, "Panel/Icon" a grandchild).
struct CurveBinding {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPositionX;
  AnimationCurve curve;
};

// A call at a time of a clip: the player hands it to the handlers registered under
// `functionName`. stateName is filled in when the event is dispatched.
struct AnimationEvent {
  float time = 0.f;
  std::string functionName = {};
  std::string stringParameter = {};
  int intParameter = 0;
  float floatParameter = 0.f;
  std::string stateName = {};
};

// Authored keyframes on named children and events at times. Shared between players through
// std::shared_ptr; a player notices later edits through version().
class AnimationClip {
 public:
  explicit AnimationClip(std::string name = "") : m_name(std::move(name)) {}

  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  // Seconds: the length set, else the time of the last key or event.
  float length() const;
  void SetLength(float seconds);  // 0 or less: derived from the keys and events
  WrapMode wrapMode() const { return m_wrapMode; }
  void SetWrapMode(WrapMode mode) { m_wrapMode = mode; }

  // Replaces any curve on the same path and property.
  void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
  // Kept in time order; events at the same time run in the order they were added.
  void AddEvent(AnimationEvent event);
  void ClearCurves();

  const std::vector<CurveBinding>& curves() const { return m_curves; }
  const std::vector<AnimationEvent>& events() const { return m_events; }
  uint64_t version() const { return m_version; }

  // The resolved mode of a state's wrap setting (Default becomes the clip's, then Once).
  WrapMode ResolveWrap(WrapMode stateMode) const;
  // Clip time for a playhead at `time` seconds of play (which may run past the length).
  double WrapTime(double time, WrapMode mode) const;
  // Appends the events passed when the playhead moves from `from` to `to`, in the order of
  // playing (backwards for a reversed stretch). The end point `to` is included and `from`
  // only with includeFrom, so consecutive steps fire an event at a key time exactly once,
  // also across loop wraps and pingpong turns.
  void CollectEvents(double from, double to, bool includeFrom, WrapMode mode,
                     std::vector<const AnimationEvent*>& out) const;

 private:
  void Touch() { ++m_version; }
  void CollectLocal(double a, double b, bool includeA, std::vector<const AnimationEvent*>& out) const;

  std::string m_name;
  float m_length = 0.f;
  WrapMode m_wrapMode = WrapMode::Once;
  std::vector<CurveBinding> m_curves;
  std::vector<AnimationEvent> m_events;
  uint64_t m_version = 1;
};

}  // namespace engine
