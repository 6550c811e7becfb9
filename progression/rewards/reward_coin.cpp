#include "progression/rewards/reward_coin.h"

#include <algorithm>
#include <memory>

#include "data/const.h"
#include "data/json_codec.h"
#include "data/saved_record.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/time.h"
#include "engine/core/world_local.h"

namespace {

struct CoinStore {
  RewardCoin::RewardCoinData data;
};

// Saved text can hold any number: a payout outside the ladder is brought back into it.
void BoundPayout(RewardCoin::RewardCoinData& data) {
  const int bounded = std::clamp(data.coinReceive, RewardCoin::kStartCoins, Const::coinBonusMax);
  if (bounded != data.coinReceive) {
    engine::Debug::LogWarning(std::string(RewardCoin::REWARD_COIN_DATA) + ": a payout of " +
                              std::to_string(data.coinReceive) + " read as " + std::to_string(bounded));
    data.coinReceive = bounded;
  }
}

CoinStore& Store() {
  static engine::WorldLocal<std::unique_ptr<CoinStore>> state;
  std::unique_ptr<CoinStore>& held = state.Get();
  if (!held) {
    held = std::make_unique<CoinStore>();
    RewardCoin::RewardCoinData loaded;
    // Text that cannot be read is kept aside and counts as missing.
    if (ReadSavedRecord(RewardCoin::REWARD_COIN_DATA, loaded) == SavedRecordLoad::Loaded) {
      BoundPayout(loaded);
      held->data = loaded;
      RewardCoin::CheckDayAndResetMoney();
    } else {
      held->data.Init();
      RewardCoin::Save();
    }
  }
  return *held;
}

}  // namespace

void RewardCoin::RewardCoinData::Init() {
  lastTimeReceiveCoin = engine::WallClock::Now();
  coinReceive = kStartCoins;
}

RewardCoin::RewardCoinData& RewardCoin::data() { return Store().data; }

int RewardCoin::GetMoney() { return data().coinReceive; }

int RewardCoin::GetMoneyNextReward() { return std::min(GetMoney() + Const::coinBonusEachLevel, Const::coinBonusMax); }

void RewardCoin::CheckDayAndSetMoney() {
  if (IsToday(data().lastTimeReceiveCoin))
    SetMoney(GetMoneyNextReward());
  else
    Reset();
}

void RewardCoin::CheckDayAndResetMoney() {
  if (!IsToday(data().lastTimeReceiveCoin)) Reset();
}

void RewardCoin::Reset() {
  RewardCoinData& record = data();
  record.coinReceive = kStartCoins;
  record.lastTimeReceiveCoin = engine::WallClock::Now();
  Save();
}

void RewardCoin::SetMoney(int money) {
  data().coinReceive = std::clamp(money, kStartCoins, Const::coinBonusMax);
  Save();
}

void RewardCoin::SetCurrentTime(engine::DateTime time) {
  data().lastTimeReceiveCoin = time;
  Save();
}

std::optional<engine::DateTime> RewardCoin::GetCurrentTime() { return data().lastTimeReceiveCoin; }

void RewardCoin::Save() {
  engine::PlayerPrefs::SetString(REWARD_COIN_DATA, JsonCodec::Write(Store().data));
  // Committed at once: a step of the ladder left for a later commit would be lost if the game
  // ended first, and the next ad would pay less than the popup showed.
  engine::PlayerPrefs::Save();
}

bool RewardCoin::IsToday(const std::optional<engine::DateTime>& time) {
  if (!time) return false;
  const engine::DateTime now = engine::WallClock::Now();
  return time->Year() == now.Year() && time->DayOfYear() == now.DayOfYear();
}
