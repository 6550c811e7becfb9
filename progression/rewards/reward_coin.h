#pragma once

#include <optional>

#include "engine/core/date_time.h"

// The payout of a rewarded ad watched for coins, shared by every place that offers one: 150
// at the start of each local day, 50 more after every paid ad, at most 500. Saved under
// "Reward coin data". Main thread only; the state belongs to the world.
class RewardCoin {
 public:
  static constexpr const char* REWARD_COIN_DATA = "Reward coin data";
  static constexpr int kStartCoins = 150;

  class RewardCoinData {
   public:
    // When the current day's ladder started.
    std::optional<engine::DateTime> lastTimeReceiveCoin;
    int coinReceive = kStartCoins;  // the payout of the next ad

    void Init();

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
      visit("lastTimeReceiveCoin", self.lastTimeReceiveCoin);
      visit("coinReceive", self.coinReceive);
    }
  };

  static RewardCoinData& data();
  static int GetMoney();
  // The payout after the next paid ad: min(payout + 50, 500).
  static int GetMoneyNextReward();
  // After a paid ad: the payout grows on the same local day and starts again on another.
  static void CheckDayAndSetMoney();
  // On load: another local day starts the ladder again.
  static void CheckDayAndResetMoney();
  // Payout 150 from now; saves.
  static void Reset();
  static void SetMoney(int money);
  static void SetCurrentTime(engine::DateTime time);
  static std::optional<engine::DateTime> GetCurrentTime();
  // Writes the record and commits the preferences.
  static void Save();
  // Whether `time` falls on the local calendar day of now (the same day of the same year).
  static bool IsToday(const std::optional<engine::DateTime>& time);
};
