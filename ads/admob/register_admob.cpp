/*
 * Makes the AdMob helper creatable by template name, which is how the ads core finds out that this
 * network is installed and instantiates it.
 */
#include "ads/admob/register_admob.h"

#include "ads/admob/admob_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

void RegisterAdMob(engine::World& world) {
  world.resources().RegisterTemplate(Kestrova::AdMob::AdMobManager::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(Kestrova::AdMob::AdMobManager::kTemplate, parent);
    object->AddComponent<Kestrova::AdMob::AdMobManager>();
    return object;
  });
}
