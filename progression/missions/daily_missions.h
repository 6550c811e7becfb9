#pragma once

#include <memory>
#include <vector>

#include "progression/missions/mission_data.h"

// Today's three daily missions and the gift ladder behind them, as the mission panel builds
// them. The draw happens once per local day on which the panel is opened.
class DailyMissions {
 public:
  static constexpr int kDailyCount = 3;
  static constexpr int kGiftCount = 5;
  static constexpr const char* GIFTS_FOLDER = "MissionRewards/Daily";

  struct Board {
    std::vector<std::shared_ptr<MissionData>> dailyMissions;  // today's, in draw order
    std::vector<std::shared_ptr<MissionData>> achievements;   // in load order
  };

  // Starts a new day when one has begun, draws today's missions when there are none (a pool
  // of fewer than three gives what it has), and answers them with the achievements.
  static Board Prepare();

  // The five gifts of the ladder, loaded on first use; changes to them live for the run.
  static const std::vector<std::shared_ptr<MissionRewardData>>& Gifts();
  // The gift of day counter `day`: 1 → 0, 2..4 → day - 1, 5 and later → 4.
  static int GiftIndexForDay(int day);
  // Today's gift can be claimed: three missions done and its key not yet recorded.
  static bool IsGiftClaimable(const MissionRewardData& gift);
  // Gives the repeating gift an unowned ad-reward item when it holds only its coins entry;
  // with every such item owned it pays more coins instead.
  static void FillRepeatingGift();
};
