#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/mission_type.h"

// One mission or achievement, a data asset of the folder "Missions" (one per type).
class MissionData {
 public:
  enum class RewardType : int { Items = 0, Sets = 1 };

  MissionType type = MissionType::NotSet;
  // Whether rewardIds other than 101 are item ids or collection ids.
  RewardType m_rewardType = RewardType::Items;
  // Localization key of a format whose "{0}" is maxProgress.
  std::string description;
  int maxProgress = 1;
  int moneysReward = 0;  // the coins paid for the entry 101 of rewardIds
  std::vector<int> rewardIds;
  bool isMission = true;  // false: an achievement, claimed by hand

  MissionType Type() const { return type; }
  RewardType rewardType() const { return m_rewardType; }
  const std::string& Description() const { return description; }
  int MaxProgress() const { return maxProgress; }
  int MoneysReward() const { return moneysReward; }
  const std::vector<int>& RewardIds() const { return rewardIds; }
  bool IsMission() const { return isMission; }

  // The localized description with its goal filled in.
  std::string LocalizedDescription() const;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("type", self.type);
    visit("m_rewardType", self.m_rewardType);
    visit("description", self.description);
    visit("maxProgress", self.maxProgress);
    visit("moneysReward", self.moneysReward);
    visit("rewardIds", self.rewardIds);
    visit("isMission", self.isMission);
  }

  // The asset in `text`; null, with an error naming `name`, when it is not a mission of a
  // known type with a goal of at least 1, no negative coins and a known reward type.
  static std::shared_ptr<MissionData> FromJson(const std::string& name, const std::string& text);
};

// One gift of the daily-mission ladder (or of a seasonal event), a data asset.
class MissionRewardData {
 public:
  enum class Type : int { Notset = 0, Items = 1, Set = 2 };

  std::string keyName;  // recorded when the gift is claimed
  std::vector<int> rewardsID;  // in the daily gifts 101 stands for moneysReward coins
  Type rewardType = Type::Notset;
  int posReward = 0;
  int moneysReward = 0;

  const std::string& KeyName() const { return keyName; }
  std::vector<int>& RewardsID() { return rewardsID; }
  const std::vector<int>& RewardsID() const { return rewardsID; }
  Type RewardType() const { return rewardType; }
  int PosReward() const { return posReward; }
  int MoneysReward() const { return moneysReward; }

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("keyName", self.keyName);
    visit("rewardsID", self.rewardsID);
    visit("rewardType", self.rewardType);
    visit("posReward", self.posReward);
    visit("moneysReward", self.moneysReward);
  }

  // Null, with an error naming `name`, when the text is not a gift with a key name.
  static std::shared_ptr<MissionRewardData> FromJson(const std::string& name, const std::string& text);
};

// Whether the number names a member of MissionType other than NotSet.
bool IsKnownMissionType(int value);
