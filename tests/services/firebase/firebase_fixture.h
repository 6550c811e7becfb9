#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/non_fatal_report.h"
#include "engine/core/world.h"
#include "platform/analytics_client.h"
#include "services/firebase/firebase_manager.h"
#include "services/firebase/register_firebase.h"
#include "tests/support/test_world.h"

// A test world with the analytics fake and the "FirebaseManager" template registered.
class FirebaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<TestWorld>();
    RegisterFirebase(world->world());
  }
  void TearDown() override {
    world.reset();
  }

  FakeAnalyticsClient& fake() { return *AnalyticsClient::Fake(); }

  // Creates the live copy and answers its dependency check with `status`, then runs the
  // frame that hands the answer to the main thread.
  void Answer(int status) {
    FirebaseManager::instance();
    fake().AnswerDependencies(status);
    world->Step();
  }

  int CountLogs(engine::LogType type, const std::string& part) const {
    int count = 0;
    for (const TestWorld::LogEntry& entry : world->logs())
      if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
    return count;
  }

  std::unique_ptr<TestWorld> world;
};
