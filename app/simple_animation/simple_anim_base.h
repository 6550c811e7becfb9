#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace Kestrova::SimpleAnimation {

// When an animation component shows itself without being asked.
enum class TimeTriggerAnim {
  NotSet = 0,           // never
  WhenEnabled = 1,      // every time it becomes enabled
  WhenFirstActive = 2,  // once, when its object first becomes active
};

// Base of the small show/hide animations a designer puts on a panel, each a tween of one
// property on the tween library's clock. Show plays towards the shown value, Hide back to
// the hidden one; `immediately` sets the value at once and runs the callback at once.
// A new Show or Hide replaces the one still running (its callback is dropped), so the last
// call always decides where the property ends.
class SimpleAnimBase : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  // Design-time settings.
  engine::EaseType showEase = engine::kDefaultEase;
  engine::EaseType hideEase = engine::kDefaultEase;
  bool advancedSetting = true;  // how the settings are shown to the designer; no behaviour
  float timeDuration = 0.385f;  // seconds
  float timeDelay = 0.f;        // seconds before a show; negative counts as 0
  TimeTriggerAnim triggerAnim = TimeTriggerAnim::WhenFirstActive;
  bool hideOnAwake = true;

  float TimeDuration() const { return timeDuration; }
  void SetTimeDuration(float seconds) { timeDuration = seconds; }
  float TimeDelay() const { return timeDelay; }
  void SetTimeDelay(float seconds) { timeDelay = seconds; }
  // Seconds a tween of this component lasts: timeDuration, or 0.1 when that is not above 0.
  float TweenDuration() const;

  virtual void Show(bool immediately) { Show(Callback{}, immediately); }
  virtual void Show(Callback onEndShow, bool immediately) {
    (void)onEndShow;
    (void)immediately;
  }
  virtual void Hide(bool immediately) { Hide(Callback{}, immediately); }
  virtual void Hide(Callback onEndHide, bool immediately) {
    (void)onEndHide;
    (void)immediately;
  }

  // The running tween, if any (dead once it has ended).
  const engine::Tween& CurrentTween() const { return m_tween; }

  void Awake() final;
  void OnEnable() final;
  void Start() final;

 protected:
  // The creation step: find the parts the animation works on. Runs before the hide on awake.
  virtual void Init() {}

  // Ends the running tween without its callback.
  void KillTween();
  // Keeps `tween` as the running one with the show (delay, show ease) or hide (hide ease)
  // settings and the callback on completion.
  void Run(engine::Tween tween, bool show, Callback onEnd);

 private:
  engine::Tween m_tween;
};

}  // namespace Kestrova::SimpleAnimation
