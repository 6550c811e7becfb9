#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/mission_type.h"
#include "tests/support/test_world.h"

namespace progressiontest {

// One mission asset of the fixture package.
struct MissionDef {
  MissionType type = MissionType::NotSet;
  int maxProgress = 1;
  bool isMission = true;
  int coins = 0;
  std::vector<int> rewardIds = {101};
  int rewardType = 0;  // 0 items, 1 collections
};

std::string MissionJson(const MissionDef& def);

// A test world over the game's baked catalogue, texts and pictures, with the data templates
// and the progression module registered as the game registers them. Missions() replaces the
// game's own mission assets, so that a test states the pool it draws from.
class ProgressionTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TestWorld& tw() { return *m_world; }
  // The fixture's missions; empty keeps the game's own.
  virtual std::vector<MissionDef> Missions() const { return {}; }
  virtual TestWorld::Options WorldOptions() const { return {}; }
  // A new launch over the same data folder.
  void Relaunch(const std::function<void()>& whileStopped = {});
  int CountLogged(engine::LogType type, const std::string& part) const;
  // Pretends the player opened the mission panel: today's missions are drawn.
  void OpenMissionPanel();

 private:
  void Register();
  std::unique_ptr<TestWorld> m_world;
};

}  // namespace progressiontest
