#include "tests/progression/progression_test_support.h"

#include <filesystem>
#include <fstream>

#include "data/data_templates.h"
#include "engine/core/world.h"
#include "progression/missions/daily_missions.h"
#include "progression/register_progression.h"

namespace fs = std::filesystem;

namespace progressiontest {

std::string MissionJson(const MissionDef& def) {
  std::string ids;
  for (int id : def.rewardIds) ids += (ids.empty() ? "" : ",") + std::to_string(id);
  return "{\"type\":" + std::to_string(static_cast<int>(def.type)) + ",\"m_rewardType\":" + std::to_string(def.rewardType) +
         ",\"description\":\"MISSION_TEST\",\"maxProgress\":" + std::to_string(def.maxProgress) +
         ",\"moneysReward\":" + std::to_string(def.coins) + ",\"rewardIds\":[" + ids +
         "],\"isMission\":" + (def.isMission ? "true" : "false") + "}";
}

void ProgressionTest::SetUp() {
  TestWorld::Options options = WorldOptions();
  m_world = std::make_unique<TestWorld>(options);
  // The baked package, linked entry by entry, with the fixture's missions in place of the game's.
  const std::vector<MissionDef> missions = Missions();
  const fs::path package = m_world->packagePath();
  for (const auto& entry : fs::directory_iterator(TestWorld::BakedPackage())) {
    const fs::path name = entry.path().filename();
    if (name == "Missions" && !missions.empty()) continue;
    // Folders read whole are copied: listing a folder does not follow links.
    if (name == "Missions" || name == "MissionRewards")
      fs::copy(entry.path(), package / name, fs::copy_options::recursive);
    else if (entry.is_directory())
      fs::create_directory_symlink(entry.path(), package / entry.path().filename());
    else
      fs::create_symlink(entry.path(), package / entry.path().filename());
  }
  if (!missions.empty()) {
    fs::create_directories(package / "Missions");
    for (const MissionDef& def : missions) {
      std::ofstream out(package / "Missions" / ("M" + std::to_string(static_cast<int>(def.type)) + ".json"));
      out << MissionJson(def);
    }
  }
  Register();
}

void ProgressionTest::TearDown() { m_world.reset(); }

void ProgressionTest::Register() {
  RegisterDataTemplates(m_world->world());
  RegisterProgression(m_world->world());
}

void ProgressionTest::Relaunch(const std::function<void()>& whileStopped) {
  m_world->Restart(whileStopped);
  Register();
}

int ProgressionTest::CountLogged(engine::LogType type, const std::string& part) const {
  int count = 0;
  for (const auto& entry : m_world->logs())
    if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
  return count;
}

void ProgressionTest::OpenMissionPanel() { DailyMissions::Prepare(); }

}  // namespace progressiontest
