#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A pose item and the action whose animation shows it, frozen `timePause` seconds after the
// action's start.
class PoseData {
 public:
  // Looks the two file names up in the catalogue; a missing row leaves its name empty.
  PoseData(int poseID, int actionRefID, float timePause);

  int PoseID() const { return m_poseID; }
  int ActionRefID() const { return m_actionRefID; }
  float TimePause() const { return m_timePause; }
  const std::string& PoseName() const { return m_poseName; }
  const std::string& ActionRefName() const { return m_actionRefName; }

  // The pose table: action id to record, in table order.
  static std::vector<std::pair<int, PoseData>> InitData();

 private:
  int m_poseID;
  int m_actionRefID;
  float m_timePause;
  std::string m_poseName;
  std::string m_actionRefName;
};

// The pose table of the current world, built from the catalogue on first use. The studio
// store holds it; the doll rigs and inventories look poses up in it. Lookups answer the
// first record in table order, or null; a record stays valid while the world runs.
class PoseTable {
 public:
  static const std::vector<std::pair<int, PoseData>>& Get();
  // By the pose item's file name, compared exactly.
  static const PoseData* GetPoseDataByName(std::string_view poseName);
  static const PoseData* GetPoseDataByActionRefID(int id);
  static const PoseData* GetPoseDataByID(int id);
};
