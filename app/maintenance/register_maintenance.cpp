#include "app/maintenance/register_maintenance.h"

#include "app/maintenance/cheat_menu.h"
#include "app/maintenance/policy_agreement_controller.h"
#include "engine/core/world.h"

void RegisterMaintenance(engine::World& world) {
  RegisterCheatMenuScene(world);
  RegisterPolicyAgreementScene(world);
}
