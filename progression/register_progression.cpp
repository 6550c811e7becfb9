#include "progression/register_progression.h"

#include "engine/core/world.h"
#include "progression/currency/currency_display.h"
#include "progression/missions/mission_data_controller.h"
#include "progression/missions/toast_claim_mission_reward.h"
#include "progression/rewards/item_received_controller.h"
#include "progression/rewards/reward_coin_popup_controller.h"
#include "progression/shop/buy_item_popup_controller.h"

void RegisterProgression(engine::World& world) {
  MissionDataController::InstallProgressHook();
  world.resources().RegisterTemplate(ToastClaimMissionReward::kTemplate, BuildToastClaimMissionReward);
  RegisterCurrencyTemplates(world);
  RegisterItemReceivedScenes(world);
  RegisterBuyItemPopupScene(world);
  RegisterRewardCoinPopupScene(world);
}
