/*
 * Sends one event or one screen view at start; eventName doubles as the screen's name in the
 * second case.
 */
#include "services/firebase/log_firebase_on_start.h"

#include "services/firebase/firebase_manager.h"

void LogFirebaseOnStart::Start() {
  switch (m_Type) {
    case Type::LogEvent:
      FirebaseManager::LogEvent(eventName);
      break;
    case Type::ScreenName:
      FirebaseManager::LogScreenView(eventName, screenClass);
      break;
  }
}
