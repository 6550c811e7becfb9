/*
 * Pairs a template registration with a creation step for each launch service, both keyed by the
 * component's own kTemplate name. Creation also works in a world where nothing was registered.
 */
#include "services/register_launch.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "services/attribution/adjust_wrapper.h"
#include "services/deep_link/deep_link_handler.h"
#include "services/notifications/notify_on_app_focus.h"

namespace {

template <class T>
void RegisterObjectTemplate(engine::World& world) {
  // The factory captures nothing, so it can be kept and run long after this call; each run makes a
  // new object under the given parent.
  world.resources().RegisterTemplate(T::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(T::kTemplate, parent);
    object->AddComponent<T>();
    return object;
  });
}

template <class T>
void CreateFromTemplate() {
  engine::Resources& resources = engine::World::Get().resources();
  // A registered template takes precedence; otherwise an equivalent object is built directly,
  // without a parent.
  if (resources.HasTemplate(T::kTemplate)) {
    engine::Instantiate(engine::Resources::Load<engine::Template>(T::kTemplate));
    return;
  }
  engine::GameObject* object = engine::GameObject::Create(T::kTemplate);
  object->AddComponent<T>();
}

}  // namespace

void RegisterLaunch(engine::World& world) {
  RegisterObjectTemplate<AdjustWrapper>(world);
  RegisterObjectTemplate<DeepLinkHandler>(world);
  RegisterObjectTemplate<NotifyOnAppFocus>(world);
}

void CreateLaunchObjects() {
  CreateFromTemplate<AdjustWrapper>();
  CreateFromTemplate<DeepLinkHandler>();
  CreateFromTemplate<NotifyOnAppFocus>();
}
