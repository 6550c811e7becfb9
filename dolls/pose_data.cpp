#include "dolls/pose_data.h"

#include <optional>

#include "data/sql_database_wrapper.h"
#include "engine/core/world_local.h"

namespace {

struct Table {
  std::optional<std::vector<std::pair<int, PoseData>>> records;
};
engine::WorldLocal<Table> g_table;

std::string FilenameOf(int id) {
  auto item = SQLDatabaseWrapper::GetCosmeticItemData(id);
  return item ? item->filename : std::string();
}

template <class Match>
const PoseData* Find(Match match) {
  for (const auto& [actionId, record] : PoseTable::Get()) {
    if (match(record)) return &record;
  }
  return nullptr;
}

}  // namespace

PoseData::PoseData(int poseID, int actionRefID, float timePause)
    : m_poseID(poseID),
      m_actionRefID(actionRefID),
      m_timePause(timePause),
      m_poseName(FilenameOf(poseID)),
      m_actionRefName(FilenameOf(actionRefID)) {}

std::vector<std::pair<int, PoseData>> PoseData::InitData() {
  std::vector<std::pair<int, PoseData>> table;
  table.emplace_back(79, PoseData(544, 79, 0.56666666f));  // 17/30 s into the hop
  table.emplace_back(83, PoseData(548, 83, 0.8666667f));   // 26/30 s into the twirl
  return table;
}

const std::vector<std::pair<int, PoseData>>& PoseTable::Get() {
  Table& table = g_table.Get();
  if (!table.records) table.records = PoseData::InitData();
  return *table.records;
}

const PoseData* PoseTable::GetPoseDataByName(std::string_view poseName) {
  if (poseName.empty()) return nullptr;  // a record whose pose row is missing has no name
  return Find([poseName](const PoseData& record) { return record.PoseName() == poseName; });
}

const PoseData* PoseTable::GetPoseDataByActionRefID(int id) {
  return Find([id](const PoseData& record) { return record.ActionRefID() == id; });
}

const PoseData* PoseTable::GetPoseDataByID(int id) {
  return Find([id](const PoseData& record) { return record.PoseID() == id; });
}
