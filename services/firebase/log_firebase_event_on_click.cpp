/*
 * Connects a button or toggle on the same object to FirebaseManager when the component starts.
 * Each click or change then sends one event, and the subscription is kept in a member so that it
 * lasts as long as the component.
 */
#include "services/firebase/log_firebase_event_on_click.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "services/firebase/firebase_manager.h"

void LogFirebaseEventOnClick::LogClick() { FirebaseManager::LogEvent(eventName); }

void LogFirebaseEventOnClick::LogClick(bool isOn) { FirebaseManager::LogEvent(isOn ? eventName : eventName_ToggleOff); }

void LogFirebaseEventOnClick::Start() {
  // Without the automatic listener, LogClick has to be called from elsewhere.
  if (!autoAddListener) return;
  switch (uiType) {
    case UIType::Button:
      // A missing component only logs a warning; nothing is subscribed.
      if (engine::Button* button = GetComponent<engine::Button>())
        m_listener = button->onClick.Subscribe([this] { LogClick(); });
      else
        engine::Debug::LogWarning(name() + " LogFirebaseEventOnClick No button component");
      break;
    case UIType::Toggle:
      if (engine::Toggle* toggle = GetComponent<engine::Toggle>())
        m_listener = toggle->onValueChanged.Subscribe([this](bool isOn) { LogClick(isOn); });
      else
        engine::Debug::LogWarning(name() + " LogFirebaseEventOnClick No toggle component");
      break;
  }
}
