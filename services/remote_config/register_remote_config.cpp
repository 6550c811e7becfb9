/*
 * Builds the helper's object in one place for both of its users, the registered template and the
 * direct creation without a parent, so the two cannot differ in their cache setting.
 */
#include "services/remote_config/register_remote_config.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "services/remote_config/firebase_remote_config_helper.h"

namespace {

engine::GameObject* BuildHelper(engine::Transform* parent) {
  engine::GameObject* object = engine::GameObject::Create("FirebaseRemoteConfigHelper", parent);
  // The setting has to be in place before the helper wakes and registers its cache.
  const bool active = object->activeSelf();
  object->SetActive(false);
  object->AddComponent<FirebaseRemoteConfigHelper>()->_cacheConfig = FirebaseRemoteConfigHelper::CacheSetting::Yes;
  // Puts back the state read above, so an object created inactive is not switched on.
  object->SetActive(active);
  return object;
}

}  // namespace

void RegisterRemoteConfig(engine::World& world) {
  world.resources().RegisterTemplate("Services/FirebaseRemoteConfigHelper", BuildHelper);
}

void CreateRemoteConfigObjects() { BuildHelper(nullptr); }
