/*
 * Registers builders for the toast, click-effect and debug-manager objects with a world's
 * resources, under the names their classes declare. Registering creates no object here; the debug
 * manager's object is made when its builder is called, under the parent passed to it.
 */
#include "app/diagnostics/diagnostics.h"

#include "app/diagnostics/debug_manager.h"
#include "app/diagnostics/toast_message.h"
#include "app/ui_helpers/mouse_click_effect.h"
#include "app/ui_helpers/toast_message_custom.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

void RegisterDiagnostics(engine::World& world) {
  engine::Resources& resources = world.resources();
  resources.RegisterTemplate(ToastMessage::kTemplate, &BuildToastMessageCanvas);
  resources.RegisterTemplate(ToastMessageCustom::kTemplate, &BuildToastMessageCustom);
  resources.RegisterTemplate(MouseClickEffect::kTemplate, &BuildMouseClickEffect);
  resources.RegisterTemplate(DebugManager::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(DebugManager::kTemplate, parent);
    object->AddComponent<DebugManager>();
    return object;
  });
}
