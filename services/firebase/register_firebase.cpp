/*
 * Connects the app's analytics and non-fatal report hooks to FirebaseManager and creates the live
 * objects. RegisterFirebase has to run before CreateFirebaseObjects, or the manager's template is
 * not found.
 */
#include "services/firebase/register_firebase.h"

#include <stdexcept>
#include <string>

#include "app/analytics_hook.h"
#include "data/non_fatal_report.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "services/firebase/firebase_cloud_messaging_helper.h"
#include "services/firebase/firebase_manager.h"

void RegisterFirebase(engine::World& world) {
  world.resources().RegisterTemplate("FirebaseManager", [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create("FirebaseManager", parent);
    object->AddComponent<FirebaseManager>()->logConsolePlayerDebug = false;
    return object;
  });
  AnalyticsHook::SetSender([](const std::string& eventName) { FirebaseManager::LogEvent(eventName); });
  // The report has been written to the log already.
  NonFatalReport::SetReporter(
      [](const std::string& message) { FirebaseManager::LogException(std::runtime_error(message), false); });
}

void CreateFirebaseObjects() {
  // Made first, so the dependency check has been started when the helper asks for readiness.
  FirebaseManager::instance();
  engine::GameObject::Create("FirebaseCloudMessagingHelper")->AddComponent<FirebaseCloudMessagingHelper>();
}
