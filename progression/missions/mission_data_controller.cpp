#include "progression/missions/mission_data_controller.h"

#include <algorithm>
#include <charconv>

#include "data/cosmetic_item_data.h"
#include "data/saved_record.h"
#include "data/user.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "engine/core/saturating.h"
#include "engine/core/time.h"
#include "engine/core/world_local.h"
#include "progression/missions/toast_claim_mission_reward.h"
#include "services/outreach/external_link_button.h"

namespace {

using UserMissionData = MissionDataController::UserMissionData;

struct MissionStore {
  bool loaded = false;
  UserMissionData record;
  std::map<int, std::shared_ptr<MissionData>> byType;
  std::vector<std::shared_ptr<MissionData>> inOrder;
  engine::Event<> onUpdateAllState;
};

MissionStore& Store() {
  static engine::WorldLocal<std::unique_ptr<MissionStore>> state;
  std::unique_ptr<MissionStore>& held = state.Get();
  if (!held) held = std::make_unique<MissionStore>();
  return *held;
}

void LoadAssets(MissionStore& store) {
  for (const auto& text : engine::Resources::LoadAll<engine::TextAsset>(MissionDataController::MISSIONS_FOLDER)) {
    std::shared_ptr<MissionData> asset = MissionData::FromJson(text->name(), text->text());
    if (!asset) continue;
    const int type = static_cast<int>(asset->type);
    if (store.byType.contains(type)) {
      engine::Debug::LogWarning("Mission asset " + text->name() + " repeats type " + std::to_string(type) +
                                "; the first one counts");
      continue;
    }
    store.byType.emplace(type, asset);
    store.inOrder.push_back(std::move(asset));
  }
}

// Saved text can hold any number: below -1 means nothing the store writes.
void BoundProgress(UserMissionData& record) {
  for (auto& [key, progress] : record.missionProgress) {
    if (progress < -1) {
      engine::Debug::LogWarning("MISSION_DATA: progress " + std::to_string(progress) + " of mission " + key +
                                " read as 0");
      progress = 0;
    }
  }
}

// Keys of the older claimed-gift map join the list once each; the old map is emptied so
// that later loads do not add them again.
void FoldOldRewardEvents(UserMissionData& record) {
  for (const auto& [key, ignored] : record.rewardEvent) {
    if (std::find(record.m_rewardEvent.begin(), record.m_rewardEvent.end(), key) == record.m_rewardEvent.end())
      record.m_rewardEvent.push_back(key);
  }
  record.rewardEvent.clear();
}

void Load(MissionStore& store) {
  LoadAssets(store);
  UserMissionData record;
  const SavedRecordLoad outcome = ReadSavedRecord(MissionDataController::MISSION_DATA, record);
  if (outcome != SavedRecordLoad::Loaded) {
    // Text that could not be read is already kept aside under a backup key.
    store.record = UserMissionData();
    store.record.Init();
    MissionDataController::Save();
    return;
  }
  if (record.version != MissionDataController::ver) record.canDisplayClaimRewardTextboxInShowroom = true;
  for (const auto& [key, progress] : record.missionProgress)
    if (progress == -1) record.canDisplayClaimRewardTextboxInShowroom = false;
  BoundProgress(record);
  FoldOldRewardEvents(record);
  record.version = MissionDataController::ver;
  store.record = std::move(record);
  MissionDataController::Save();
}

MissionStore& Loaded() {
  MissionStore& store = Store();
  if (!store.loaded) {
    store.loaded = true;
    Load(store);
  }
  return store;
}

int& Progress(MissionType type) {
  UserMissionData& record = Loaded().record;
  return record.missionProgress[MissionDataController::KeyMission(type)];
}

bool IsTodays(const UserMissionData& record, int type) {
  if (!record.currentDailyMissions) return false;
  const auto& list = *record.currentDailyMissions;
  return std::find(list.begin(), list.end(), type) != list.end();
}

}  // namespace

void UserMissionData::Init() {
  lastLogin = engine::WallClock::Now();
  version = MissionDataController::ver;
  canDisplayClaimRewardTextboxInShowroom = true;
}

UserMissionData& MissionDataController::userMissionData() { return Loaded().record; }

const std::map<int, std::shared_ptr<MissionData>>& MissionDataController::allMission() { return Loaded().byType; }

const std::vector<std::shared_ptr<MissionData>>& MissionDataController::missionsInLoadOrder() {
  return Loaded().inOrder;
}

engine::Event<>& MissionDataController::onUpdateAllState() { return Store().onUpdateAllState; }

void MissionDataController::GainProgressMission(MissionType mission, int progressGain) {
  MissionStore& store = Loaded();
  if (!store.record.currentDailyMissions) return;
  if (progressGain < 0) {
    engine::Debug::LogWarning("Mission " + std::to_string(static_cast<int>(mission)) + ": a gain of " +
                              std::to_string(progressGain) + " counts for nothing");
    return;
  }
  int& progress = Progress(mission);
  if (progress == -1) return;
  progress = engine::SaturatingAdd(progress, progressGain, "missionProgress");
  const int reached = progress;
  Save();
  store.onUpdateAllState.Invoke();
  const int type = static_cast<int>(mission);
  if (!IsTodays(store.record, type)) return;
  std::shared_ptr<MissionData> asset = GetMissionDataByMissionType(type);
  if (asset && reached >= asset->maxProgress) AutoClaimRewardMission(asset);
}

std::string MissionDataController::KeyMission(MissionType type) {
  std::string key = std::to_string(static_cast<int>(type));
  UserMissionData& record = Loaded().record;
  if (!record.missionProgress.contains(key)) record.missionProgress.insert_or_assign(key, 0);
  return key;
}

int MissionDataController::GetProgressMission(MissionType type) { return Progress(type); }

bool MissionDataController::CheckReceivedReward(MissionType type) { return Progress(type) == -1; }

void MissionDataController::ClaimRewardMission(MissionType type) {
  UserMissionData& record = Loaded().record;
  if (int* progress = record.missionProgress.Get(std::to_string(static_cast<int>(type)))) *progress = -1;
  Save();
}

void MissionDataController::ResetProgressMission(MissionType type) {
  Progress(type) = 0;
  Save();
}

void MissionDataController::AutoClaimRewardMission(const std::shared_ptr<MissionData>& mission) {
  if (!mission) return;
  ClaimRewardMission(mission->type);
  for (int id : mission->rewardIds) {
    if (CosmeticItemData::IsMoneyItem(id))
      User::AddMoney(mission->moneysReward, true);
    else if (mission->m_rewardType == MissionData::RewardType::Sets)
      User::GiveCollection(id);
    else
      User::GiveCosmeticItem(id);
  }
  ToastClaimMissionReward::Show(mission);
}

std::shared_ptr<MissionData> MissionDataController::GetMissionDataByMissionType(int type) {
  const auto& missions = Loaded().byType;
  auto it = missions.find(type);
  return it == missions.end() ? nullptr : it->second;
}

const std::optional<std::vector<int>>& MissionDataController::GetCurrentDailyMissions() {
  return Loaded().record.currentDailyMissions;
}

void MissionDataController::SetCurrentDailyMissions(std::vector<int> list) {
  Loaded().record.currentDailyMissions = std::move(list);
  Save();
}

void MissionDataController::ResetCurrentDailyMissions() { Loaded().record.currentDailyMissions = std::vector<int>(); }

int MissionDataController::GetCurrentDailyMissionRewardDay() {
  int& day = Loaded().record.currentDailyMissionRewardDay;
  if (day <= 0) day = 1;
  return day;
}

void MissionDataController::IncreaseCurrentDailyMissionRewardDay() {
  int& day = Loaded().record.currentDailyMissionRewardDay;
  day = engine::SaturatingAdd(day, 1, "currentDailyMissionRewardDay");
}

int MissionDataController::GetProgressEvent() {
  MissionStore& store = Loaded();
  int done = 0;
  for (const auto& [key, progress] : store.record.missionProgress) {
    int type = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), type);
    if (error != std::errc() || end != key.data() + key.size()) continue;
    std::shared_ptr<MissionData> asset = GetMissionDataByMissionType(type);
    if (!asset || !asset->isMission || !IsTodays(store.record, type)) continue;
    if (progress == -1 || progress >= asset->maxProgress) ++done;
  }
  return done;
}

std::vector<std::string>& MissionDataController::m_RewardEvent() { return Loaded().record.m_rewardEvent; }

void MissionDataController::Save() {
  engine::PlayerPrefs::SetString(MISSION_DATA, JsonCodec::Write(Store().record));
  engine::PlayerPrefs::Save();
}

void MissionDataController::InstallProgressHook() {
  User::hooks().gainProgressMission = [](MissionType mission, int amount) { GainProgressMission(mission, amount); };
  ExternalLinkButton::SetMissionProgressHook([](MissionType mission) { GainProgressMission(mission, 1); });
}
