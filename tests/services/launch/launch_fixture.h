#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/sql_database_wrapper.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "platform/analytics_client.h"
#include "services/deep_link/deep_link_handler.h"
#include "services/firebase/firebase_manager.h"
#include "services/register_launch.h"
#include "tests/support/test_world.h"

// A test world over the baked package (its catalogue), with the service fakes, the launch
// templates registered and analytics made ready on demand.
class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    TestWorld::Options options = Options();
    world = std::make_unique<TestWorld>(options);
    RegisterLaunch(world->world());
  }
  void TearDown() override {
    world.reset();
    engine::Debug::SetConsoleEnabled(true);
  }
  virtual TestWorld::Options Options() {
    TestWorld::Options options;
    options.packagePath = TestWorld::BakedPackage();
    options.engineSystems = true;
    return options;
  }

  // Makes the live FirebaseManager and answers its readiness with `status`.
  void AnalyticsReady(int status = 0) {
    // The manager is created before the fake answers, so that it is there to receive the status.
    engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    AnalyticsClient::Fake()->AnswerDependencies(status);
    world->Step();
  }
  FakeAnalyticsClient& analytics() { return *AnalyticsClient::Fake(); }

  // Matches by substring, so an empty part counts every entry of the type.
  int CountLogs(engine::LogType type, const std::string& part) const {
    int count = 0;
    for (const TestWorld::LogEntry& entry : world->logs())
      if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
    return count;
  }
  bool LoggedAny(engine::LogType type) const {
    for (const TestWorld::LogEntry& entry : world->logs())
      if (entry.type == type) return true;
    return false;
  }

  std::unique_ptr<TestWorld> world;
};
