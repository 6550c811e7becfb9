/*
 * Gives the world's resources the builder functions for the consent objects, and brings the
 * manager into being through its singleton accessor.
 */
#include "services/consent/register_consent.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "services/consent/ump_debugger.h"
#include "services/consent/ump_manager.h"

using Kestrova::Ump::UMPManager;

void RegisterConsent(engine::World& world) {
  world.resources().RegisterTemplate(UMPManager::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(UMPManager::kTemplate, parent);
    object->AddComponent<UMPManager>();
    return object;
  });
  UMPDebugger::RegisterTemplate(world);
}

// The returned pointer is dropped: the call is made for its effect, the manager's existence.
void CreateConsentObjects() { UMPManager::Instance(); }
