#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/mission_type.h"
#include "data/record_containers.h"
#include "engine/core/date_time.h"
#include "engine/core/event.h"
#include "progression/missions/mission_data.h"

// The one progress store of daily missions and achievements, saved under "MISSION_DATA".
// Loads on first use: the assets of "Missions" and the saved record. Progress counts only
// once a daily list has been drawn (the mission or achievement panel was opened once).
// Main thread only; the state belongs to the world.
class MissionDataController {
 public:
  static constexpr const char* ver = "1.3.3";
  static constexpr const char* MISSION_DATA = "MISSION_DATA";
  static constexpr const char* MISSIONS_FOLDER = "Missions";

  // The saved record; members in this order.
  class UserMissionData {
   public:
    // Progress per type number as text; -1 = claimed.
    OrderedMap<int> missionProgress;
    std::optional<engine::DateTime> lastLogin;
    // Claimed gifts as an older version kept them; folded into m_rewardEvent when loaded.
    OrderedMap<std::vector<int>> rewardEvent;
    std::vector<std::string> m_rewardEvent;  // key names of claimed gifts
    std::string version;
    bool canDisplayClaimRewardTextboxInShowroom = false;
    int currentDailyMissionRewardDay = 0;
    // Today's three types in draw order; none until the first draw.
    std::optional<std::vector<int>> currentDailyMissions;

    void Init();

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
      visit("missionProgress", self.missionProgress);
      visit("lastLogin", self.lastLogin);
      visit("rewardEvent", self.rewardEvent);
      visit("m_rewardEvent", self.m_rewardEvent);
      visit("version", self.version);
      visit("canDisplayClaimRewardTextboxInShowroom", self.canDisplayClaimRewardTextboxInShowroom);
      visit("currentDailyMissionRewardDay", self.currentDailyMissionRewardDay);
      visit("currentDailyMissions", self.currentDailyMissions);
    }
  };

  static UserMissionData& userMissionData();
  // Every asset by its type number.
  static const std::map<int, std::shared_ptr<MissionData>>& allMission();
  // The same assets in the order they were loaded (sorted by resource path).
  static const std::vector<std::shared_ptr<MissionData>>& missionsInLoadOrder();
  // Raised after every counted progress.
  static engine::Event<>& onUpdateAllState();

  // What the player did, from anywhere in the game. Nothing before the first daily draw,
  // nothing for a claimed type; a daily mission that reaches its goal is claimed at once.
  static void GainProgressMission(MissionType mission, int progressGain);
  // The type number as text; adds the key with 0 when missing (not saved).
  static std::string KeyMission(MissionType type);
  static int GetProgressMission(MissionType type);
  static bool CheckReceivedReward(MissionType type);
  // -1 when the key exists; saves in every case.
  static void ClaimRewardMission(MissionType type);
  static void ResetProgressMission(MissionType type);
  // Claims the mission and gives its rewards through User, then queues its toast.
  static void AutoClaimRewardMission(const std::shared_ptr<MissionData>& mission);
  static std::shared_ptr<MissionData> GetMissionDataByMissionType(int type);

  static const std::optional<std::vector<int>>& GetCurrentDailyMissions();
  // Saves.
  static void SetCurrentDailyMissions(std::vector<int> list);
  // An empty list; not saved.
  static void ResetCurrentDailyMissions();
  // At least 1.
  static int GetCurrentDailyMissionRewardDay();
  // Not saved.
  static void IncreaseCurrentDailyMissionRewardDay();
  // How many of today's daily missions are done or claimed.
  static int GetProgressEvent();
  // The claimed gift keys; callers change them and then Save.
  static std::vector<std::string>& m_RewardEvent();

  // Writes the record and commits the preferences.
  static void Save();

  // Makes User report the player's progress here. RegisterProgression calls it.
  static void InstallProgressHook();
};
