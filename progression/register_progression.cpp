#include "progression/register_progression.h"

#include "engine/core/world.h"
#include "progression/missions/mission_data_controller.h"
#include "progression/missions/toast_claim_mission_reward.h"

void RegisterProgression(engine::World& world) {
  MissionDataController::InstallProgressHook();
  world.resources().RegisterTemplate(ToastClaimMissionReward::kTemplate, BuildToastClaimMissionReward);
}
