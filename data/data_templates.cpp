/*
 * Ties the template name of each service to a factory that creates a game object under the given
 * parent and adds the service component to it.
 */
#include "data/data_templates.h"

#include "data/game_database.h"
#include "data/picture_loader.h"
#include "data/skin_atlas_finder.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

namespace {

template <class T>
void RegisterServiceTemplate(engine::World& world) {
  // The lambda needs no capture, because kTemplate is a static constant of T.
  world.resources().RegisterTemplate(T::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(T::kTemplate, parent);
    object->AddComponent<T>();
    return object;
  });
}

}  // namespace

void RegisterDataTemplates(engine::World& world) {
  RegisterServiceTemplate<GameDatabase>(world);
  RegisterServiceTemplate<PictureLoader>(world);
  RegisterServiceTemplate<SkinAtlasFinder>(world);
}
