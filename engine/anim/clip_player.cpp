/*
 * Turns clip states into values on an object tree and clip events into calls of named handlers. A
 * subclass picks the states and calls MoveState, which queues events, then ApplyPose, then
 * DispatchEvents, so that handlers see the new pose. Curves are tied to their targets when a pose
 * first needs them and again when the clip's version changes. Queued events hold plain pointers to
 * states, so a state removed during dispatch is parked until the outermost dispatch ends.
 */
#include "engine/anim/clip_player.h"

#include <algorithm>

#include "engine/anim/anim_system.h"
#include "engine/anim/animation_clip_loader.h"
#include "engine/render/color_target.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Returns the first component of the preferred kind, or else the first colour target of another
// kind. An alpha curve on an object with both a colour component and a group alpha therefore
// drives the group, whatever their order. Both the result and owner are null when the object has
// no colour target.
IColorTarget* FindColorTarget(GameObject* object, AnimatedProperty property, Component*& owner) {
  const auto preferred = property == AnimatedProperty::Alpha ? IColorTarget::Kind::GroupAlpha : IColorTarget::Kind::Color;
  IColorTarget* fallback = nullptr;
  Component* fallbackOwner = nullptr;
  for (const auto& component : object->components()) {
    auto* target = dynamic_cast<IColorTarget*>(component.get());
    if (target == nullptr) continue;
    if (target->colorTargetKind() == preferred) {
      owner = component.get();
      return target;
    }
    if (fallback == nullptr) {
      fallback = target;
      fallbackOwner = component.get();
    }
  }
  owner = fallbackOwner;
  return fallback;
}

}  // namespace

ClipPlayer::ClipPlayer() { RegisterAnimationClipLoader(); }

ClipPlayer::~ClipPlayer() { AnimSystem::Unregister(this); }

void ClipPlayer::OnEnable() {
  AnimSystem::Register(this);
  OnPlayerEnable();
}

void ClipPlayer::OnDisable() {
  AnimSystem::Unregister(this);
  OnPlayerDisable();
}

int ClipPlayer::AddEventHandler(std::string functionName, EventHandler handler) {
  int id = m_nextHandlerId++;
  m_handlers.push_back({id, std::move(functionName), std::move(handler)});
  return id;
}

void ClipPlayer::RemoveEventHandler(int id) {
  std::erase_if(m_handlers, [id](const Handler& h) { return h.id == id; });
}

void ClipPlayer::Rebind() {
  // Puts the version back to that of a state never bound, so Bind sees a mismatch with the clip
  // and looks the paths up again at the next pose.
  for (auto& state : m_states) state->m_boundVersion = 0;
}

ClipState* ClipPlayer::FindState(const std::string& name, int layer) const {
  for (const auto& state : m_states)
    if (state->m_layer == layer && state->m_name == name) return state.get();
  return nullptr;
}

ClipState& ClipPlayer::AddState(std::string name, std::shared_ptr<AnimationClip> clip, int layer) {
  if (ClipState* old = FindState(name, layer)) RemoveState(old);
  m_states.push_back(std::make_unique<ClipState>(std::move(name), std::move(clip), layer));
  return *m_states.back();
}

void ClipPlayer::RemoveState(ClipState* state) {
  auto it = std::find_if(m_states.begin(), m_states.end(), [state](const auto& s) { return s.get() == state; });
  if (it == m_states.end()) return;
  // The mark makes DispatchEvents skip events of this state that are still waiting in its list.
  state->m_removed = true;
  // During dispatch the ownership moves to m_removed and the erase below drops only an empty
  // pointer. Outside dispatch the erase destroys the state, so the caller's pointer is dead on
  // return.
  if (m_dispatching > 0) m_removed.push_back(std::move(*it));
  m_states.erase(it);
}

void ClipPlayer::MoveState(ClipState& state, double delta) {
  const double from = state.m_time;
  state.m_time += delta;
  // The flag serves one step only. Steps share their borders, so with steps from 0 to 0.1 and from
  // 0.1 to 0.2 an event at 0.1 must not count again as the start of the second.
  const bool includeStart = state.m_includeStart;
  state.m_includeStart = false;
  const AnimationClip& clip = *state.m_clip;
  if (clip.events().empty()) return;
  m_collect.clear();
  clip.CollectEvents(from, state.m_time, includeStart, state.wrapMode, m_collect);
  // The event is copied together with the state's serial of this moment; a later SetTime or change
  // of enabled gives the state a new serial, which marks this entry as outdated.
  for (const AnimationEvent* event : m_collect) m_pending.push_back({&state, state.m_serial, *event});
}

void ClipPlayer::Bind(ClipState& state) {
  const AnimationClip& clip = *state.m_clip;
  if (state.m_boundVersion == clip.version()) return;
  state.m_bound.clear();
  state.m_boundVersion = clip.version();
  Transform* root = transform();
  std::vector<std::string> missing;
  auto warn = [&](const std::string& what) {
    // One warning per cause and binding pass: ten curves on the same missing child log a single
    // line.
    if (std::find(missing.begin(), missing.end(), what) != missing.end()) return;
    missing.push_back(what);
    Debug::LogWarning("Clip '" + clip.name() + "' on '" + gameObject()->name() + "': " + what + "; its curves are skipped");
  };
  const auto& curves = clip.curves();
  for (size_t i = 0; i < curves.size(); ++i) {
    const CurveBinding& binding = curves[i];
    Transform* target = binding.path.empty() ? root : root->Find(binding.path);
    if (target == nullptr) {
      warn("no child '" + binding.path + "'");
      continue;
    }
    ClipState::Bound bound;
    // Skipped curves leave no gap in m_bound, so the position there differs from the curve's
    // index: if curve 1 of three has no target, the second entry holds index 2.
    bound.curve = i;
    bound.transform = target;
    if (IsColorProperty(binding.property)) {
      Component* owner = nullptr;
      bound.color = FindColorTarget(target->gameObject(), binding.property, owner);
      if (bound.color == nullptr) {
        warn("'" + (binding.path.empty() ? gameObject()->name() : binding.path) + "' has nothing to colour");
        continue;
      }
      bound.colorOwner = owner;
    }
    state.m_bound.push_back(std::move(bound));
  }
}

void ClipPlayer::Write(ClipState::Bound& bound, AnimatedProperty property, float value) {
  if (IsColorProperty(property)) {
    if (!bound.colorOwner) return;
    // A curve drives a single channel, so the current colour is read first and the other three
    // channels are written back unchanged. Positions, angles and scales below work the same way
    // per axis.
    Color c = bound.color->GetAnimatedColor();
    switch (property) {
      case AnimatedProperty::ColorR: c.r = value; break;
      case AnimatedProperty::ColorG: c.g = value; break;
      case AnimatedProperty::ColorB: c.b = value; break;
      default: c.a = value; break;
    }
    bound.color->SetAnimatedColor(c);
    return;
  }
  Transform* t = bound.transform.Get();
  // The transform may be gone since binding; its curves then write nothing.
  if (t == nullptr) return;
  switch (property) {
    case AnimatedProperty::LocalPositionX:
    case AnimatedProperty::LocalPositionY:
    case AnimatedProperty::LocalPositionZ: {
      Vector3 p = t->localPosition();
      (property == AnimatedProperty::LocalPositionX ? p.x : property == AnimatedProperty::LocalPositionY ? p.y : p.z) = value;
      t->SetLocalPosition(p);
      break;
    }
    case AnimatedProperty::LocalEulerAnglesZ: {
      Vector3 e = t->localEulerAngles();
      e.z = value;
      t->SetLocalEulerAngles(e);
      break;
    }
    case AnimatedProperty::LocalScaleX:
    case AnimatedProperty::LocalScaleY:
    case AnimatedProperty::LocalScaleZ: {
      Vector3 s = t->localScale();
      (property == AnimatedProperty::LocalScaleX ? s.x : property == AnimatedProperty::LocalScaleY ? s.y : s.z) = value;
      t->SetLocalScale(s);
      break;
    }
    default:
      break;
  }
}

void ClipPlayer::ApplyPose(const std::vector<ClipState*>& states) {
  ClipState* only = nullptr;
  int weighted = 0;
  for (ClipState* state : states) {
    if (state->weight <= 0.f) continue;
    only = state;
    ++weighted;
  }
  if (weighted == 0) return;
  // With one contributor the weight would cancel out in the average, so the curve values are
  // written directly. A lone state fading in at weight 0.2 already shows its full pose.
  if (weighted == 1) {
    Bind(*only);
    const float time = only->clipTime();
    const auto& curves = only->m_clip->curves();
    for (auto& bound : only->m_bound) {
      const CurveBinding& binding = curves[bound.curve];
      Write(bound, binding.property, binding.curve.Evaluate(time));
    }
    return;
  }
  m_blend.clear();
  for (ClipState* state : states) {
    if (state->weight <= 0.f) continue;
    Bind(*state);
    const float time = state->clipTime();
    const auto& curves = state->m_clip->curves();
    for (auto& bound : state->m_bound) {
      const CurveBinding& binding = curves[bound.curve];
      // Identifies what is written, so curves of different clips that reach the same object and
      // property meet in one entry.
      const void* target = IsColorProperty(binding.property) ? static_cast<const void*>(bound.color)
                                                             : static_cast<const void*>(bound.transform.Get());
      if (target == nullptr) continue;
      const float value = binding.curve.Evaluate(time) * state->weight;
      auto it = std::find_if(m_blend.begin(), m_blend.end(),
                             [&](const Blend& b) { return b.target == target && b.property == binding.property; });
      if (it == m_blend.end())
        m_blend.push_back({target, binding.property, &bound, value, state->weight});
      else {
        it->sum += value;
        it->weight += state->weight;
      }
    }
  }
  // Dividing by the collected weight makes this an average over the states that animate the
  // property. Values 10 and 2 at weights 0.75 and 0.25 sum to 8 over 1, giving 8; a property that
  // only the second state animates gives 0.5 over 0.25, its full 2.
  for (Blend& blend : m_blend) Write(*blend.bound, blend.property, blend.sum / blend.weight);
}

void ClipPlayer::DispatchEvents() {
  if (m_pending.empty()) return;
  // A handler may play, stop or step this player; events it queues wait for the next call.
  std::vector<PendingEvent> pending;
  pending.swap(m_pending);
  ++m_dispatching;
  for (PendingEvent& p : pending) {
    // Checked for each event, since an earlier handler in this loop may have changed the state: if
    // the first event's handler stops the clip, its remaining events are dropped.
    if (p.state->m_removed || p.state->m_serial != p.serial) continue;
    p.event.stateName = p.state->m_name;
    RunHandlers(p.event);
  }
  // A count, not a flag, because a handler may step the player and dispatch again from inside. The
  // inner call must keep the removed states, as the outer list may still point at them.
  if (--m_dispatching == 0) m_removed.clear();
}

void ClipPlayer::RunHandlers(const AnimationEvent& event) {
  // The matching handlers are copied first, so one that adds or removes handlers does not disturb
  // the loop; a handler removed by an earlier one still runs for this event.
  std::vector<EventHandler> due;
  for (const Handler& h : m_handlers)
    if (h.name == event.functionName) due.push_back(h.fn);
  if (due.empty()) {
    // The insert succeeds only the first time, so each function name is reported once per player,
    // whichever clip it comes from.
    if (m_warnedUnhandled.insert(event.functionName).second)
      Debug::LogWarning("Animation event '" + event.functionName + "' of '" + event.stateName + "' on '" +
                        gameObject()->name() + "' has no handler");
    return;
  }
  for (auto& fn : due) {
    // A standard exception is logged and the next handler still runs; it also does not cut short
    // DispatchEvents, which has to lower its count again.
    try {
      fn(event);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
}

}  // namespace engine
