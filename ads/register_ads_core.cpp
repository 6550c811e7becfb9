/*
 * Builds the ads core and its remote placement settings on one object when the template is
 * instantiated.
 */
#include "ads/register_ads_core.h"

#include "ads/ads_manager.h"
#include "ads/remote_config_ads_placement.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

void RegisterAdsCore(engine::World& world) {
  world.resources().RegisterTemplate(Kestrova::AdsMediation::AdsManager::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(Kestrova::AdsMediation::AdsManager::kTemplate, parent);
    auto* core = object->AddComponent<Kestrova::AdsMediation::AdsManager>();
    // Set inside the template, so each instance made from it starts with automatic initialisation
    // off.
    core->initializeAutomatically = false;
    object->AddComponent<Kestrova::AdsMediation::RemoteConfigAdsPlacement>();
    return object;
  });
}
