/*
 * Registers a builder for an object that carries SQLDataManager, then asks for the manager.
 */
#include "app/localization/localization_content.h"

#include "app/localization/sql_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

void RegisterLocalization(engine::World& world) {
  world.resources().RegisterTemplate(SQLDataManager::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create(SQLDataManager::kTemplate, parent);
    root->AddComponent<SQLDataManager>();
    return root;
  });
  // Must follow the registration, since making the manager needs that template.
  SQLDataManager::Instance();
}
