#include "progression/missions/mission_data.h"

#include "app/localization/localization_controller.h"
#include "app/localization/string_format.h"
#include "data/json_codec.h"
#include "engine/core/debug.h"

bool IsKnownMissionType(int value) {
  switch (static_cast<MissionType>(value)) {
    case MissionType::Create_1_Doll:
    case MissionType::Unlock_10_Items:
    case MissionType::Watch_1_Ads:
    case MissionType::Unlock_50_Items:
    case MissionType::Create_1_Background:
    case MissionType::Unlock_100_Items:
    case MissionType::Unlock_1_Item:
    case MissionType::Unlock_1_Background:
    case MissionType::Follow_Fanpage:
    case MissionType::Get_Free_Coin:
    case MissionType::Follow_Discord:
    case MissionType::Own_5000_Coins:
    case MissionType::Own_10000_Coins:
    case MissionType::Own_3_NPC:
      return true;
    case MissionType::NotSet:
      break;
  }
  return false;
}

std::string MissionData::LocalizedDescription() const {
  return StringFormat(LocalizationController::Localize(description), {std::to_string(maxProgress)});
}

std::shared_ptr<MissionData> MissionData::FromJson(const std::string& name, const std::string& text) {
  auto asset = std::make_shared<MissionData>();
  auto refuse = [&name](const std::string& why) {
    engine::Debug::LogError("Mission asset " + name + " " + why + "; left out");
    return nullptr;
  };
  if (!JsonCodec::Read(text, *asset, name)) return refuse("is not a JSON object");
  if (!IsKnownMissionType(static_cast<int>(asset->type)))
    return refuse("has no known type (" + std::to_string(static_cast<int>(asset->type)) + ")");
  if (asset->m_rewardType != RewardType::Items && asset->m_rewardType != RewardType::Sets)
    return refuse("has an unknown reward type");
  if (asset->maxProgress < 1) return refuse("needs a goal of at least 1");
  if (asset->moneysReward < 0) return refuse("pays a negative number of coins");
  return asset;
}

std::shared_ptr<MissionRewardData> MissionRewardData::FromJson(const std::string& name, const std::string& text) {
  auto asset = std::make_shared<MissionRewardData>();
  auto refuse = [&name](const std::string& why) {
    engine::Debug::LogError("Mission gift " + name + " " + why + "; left out");
    return nullptr;
  };
  if (!JsonCodec::Read(text, *asset, name)) return refuse("is not a JSON object");
  if (asset->keyName.empty()) return refuse("has no keyName");
  if (asset->moneysReward < 0) return refuse("pays a negative number of coins");
  return asset;
}
