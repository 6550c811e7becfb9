#include "progression/missions/daily_missions.h"

#include <algorithm>

#include "data/const.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/world_local.h"
#include "progression/missions/mission_data_controller.h"

namespace {

struct GiftStore {
  bool loaded = false;
  std::vector<std::shared_ptr<MissionRewardData>> gifts;
};

GiftStore& LoadedGifts() {
  static engine::WorldLocal<GiftStore> state;
  GiftStore& store = state.Get();
  if (!store.loaded) {
    store.loaded = true;
    for (const auto& text : engine::Resources::LoadAll<engine::TextAsset>(DailyMissions::GIFTS_FOLDER))
      if (auto gift = MissionRewardData::FromJson(text->name(), text->text())) store.gifts.push_back(std::move(gift));
    if (store.gifts.size() != static_cast<size_t>(DailyMissions::kGiftCount))
      engine::Debug::LogError("The daily-mission ladder has " + std::to_string(store.gifts.size()) + " gifts instead of " +
                              std::to_string(DailyMissions::kGiftCount));
  }
  return store;
}

bool OwnsEveryAdRewardBackground() {
  for (const CosmeticItemData& item : SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories::background))
    if (item.acquire_method == AcquireMethod::AdReward && !User::HasCosmeticItem(item)) return false;
  return true;
}

// Draws up to `wanted` missions from `pool` uniformly without replacement, resetting each.
std::vector<int> Draw(std::vector<std::shared_ptr<MissionData>>& pool, size_t wanted) {
  std::vector<int> drawn;
  while (drawn.size() < wanted && !pool.empty()) {
    const size_t index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())));
    const std::shared_ptr<MissionData> mission = pool[index];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    MissionDataController::ResetProgressMission(mission->type);
    drawn.push_back(static_cast<int>(mission->type));
  }
  return drawn;
}

}  // namespace

DailyMissions::Board DailyMissions::Prepare() {
  Board board;
  std::vector<std::shared_ptr<MissionData>> pool;
  const bool allBackgroundsOwned = OwnsEveryAdRewardBackground();
  for (const auto& mission : MissionDataController::missionsInLoadOrder()) {
    if (!mission->isMission)
      board.achievements.push_back(mission);
    else if (!(allBackgroundsOwned && mission->type == MissionType::Unlock_1_Background))
      pool.push_back(mission);
  }

  if (engine::WallClock::Now() >= User::GetNextDailyMissionTime()) {
    MissionDataController::IncreaseCurrentDailyMissionRewardDay();
    MissionDataController::ResetCurrentDailyMissions();
  }

  const std::optional<std::vector<int>>& stored = MissionDataController::GetCurrentDailyMissions();
  if (stored && !stored->empty()) {
    // Saved text can name anything: a type without a daily mission, or one twice, is
    // dropped and its place drawn again.
    std::vector<int> kept;
    for (int type : *stored) {
      std::shared_ptr<MissionData> mission = MissionDataController::GetMissionDataByMissionType(type);
      if (!mission || !mission->isMission || std::find(kept.begin(), kept.end(), type) != kept.end()) {
        engine::Debug::LogWarning("Today's daily mission " + std::to_string(type) + " has no mission; another is drawn");
        continue;
      }
      kept.push_back(type);
      board.dailyMissions.push_back(mission);
    }
    if (kept.size() != stored->size()) {
      std::erase_if(pool, [&kept](const auto& mission) {
        return std::find(kept.begin(), kept.end(), static_cast<int>(mission->type)) != kept.end();
      });
      const size_t wanted = static_cast<size_t>(kDailyCount);
      for (int type : Draw(pool, wanted > kept.size() ? wanted - kept.size() : 0)) {
        kept.push_back(type);
        board.dailyMissions.push_back(MissionDataController::GetMissionDataByMissionType(type));
      }
      MissionDataController::SetCurrentDailyMissions(kept);
    }
    return board;
  }

  const auto& gifts = Gifts();
  if (gifts.size() >= static_cast<size_t>(kGiftCount)) gifts[kGiftCount - 1]->rewardsID = {Const::moneyItemId};
  if (pool.size() < static_cast<size_t>(kDailyCount))
    engine::Debug::LogWarning("The daily-mission pool holds " + std::to_string(pool.size()) + " missions; all are drawn");
  std::vector<int> drawn = Draw(pool, static_cast<size_t>(kDailyCount));
  for (int type : drawn) board.dailyMissions.push_back(MissionDataController::GetMissionDataByMissionType(type));
  MissionDataController::SetCurrentDailyMissions(std::move(drawn));
  User::SetNextDailyMissionTime();
  User::Save();
  return board;
}

const std::vector<std::shared_ptr<MissionRewardData>>& DailyMissions::Gifts() { return LoadedGifts().gifts; }

int DailyMissions::GiftIndexForDay(int day) { return std::clamp(day - 1, 0, kGiftCount - 1); }

bool DailyMissions::IsGiftClaimable(const MissionRewardData& gift) {
  if (MissionDataController::GetProgressEvent() < kDailyCount) return false;
  const auto& claimed = MissionDataController::m_RewardEvent();
  return std::find(claimed.begin(), claimed.end(), gift.keyName) == claimed.end();
}

void DailyMissions::FillRepeatingGift() {
  const auto& gifts = Gifts();
  if (gifts.size() < static_cast<size_t>(kGiftCount)) return;
  MissionRewardData& gift = *gifts[kGiftCount - 1];
  if (gift.rewardsID.size() != 1) return;
  std::vector<CosmeticItemData> candidates = SQLDatabaseWrapper::GetCosmeticItemDataByAcquireMethod(AcquireMethod::AdReward);
  while (!candidates.empty()) {
    const size_t index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())));
    if (!User::HasCosmeticItem(candidates[index])) {
      gift.rewardsID.push_back(candidates[index].id);
      gift.moneysReward = Const::moneyDMR_Default;
      return;
    }
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
  }
  gift.moneysReward = Const::moneyDMR_UnlockedAllItem;
}
