/*
 * Checks a service container that holds no services: lookups by type answer null, yet asking for
 * Wardrobe leaves its name in the log, both on a direct call and when a component's field is
 * wired.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/service_container/autowired_component.h"
#include "app/service_container/service_controller.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "tests/support/test_world.h"

namespace {

// Not added to the container in these tests, so a lookup of it has to come back null.
struct Wardrobe {
  int shelves = 3;
};

class ClosetScreen : public qnt::core::AutowiredComponent {
 public:
  // The field is handed over in the constructor, so it is already known when AddComponent wakes
  // the component.
  ClosetScreen() { Wire(wardrobe); }
  qnt::core::Autowire<Wardrobe> wardrobe;
  bool woke = false;

 protected:
  void OnAutowired() override { woke = true; }
};

TEST(ServiceContainer, StartsEmptyLogsOnlyItsHeadingAndAnswersNothing) {
  TestWorld w;
  qnt::core::ServiceController::Start();
  ASSERT_FALSE(w.logs().empty());
  EXPECT_EQ(w.logs().back().message, "Services active: ");
  EXPECT_EQ(w.logs().back().type, engine::LogType::Log);
  EXPECT_FALSE(w.Logged(engine::LogType::Error, ""));
  EXPECT_TRUE(qnt::core::ServiceController::objects().empty());
  EXPECT_TRUE(qnt::core::ServiceController::Registered().empty());

  EXPECT_EQ(qnt::core::ServiceController::GetServiceByType<Wardrobe>(), nullptr);
  EXPECT_EQ(qnt::core::Service::GetGlobal<Wardrobe>(), nullptr);
  EXPECT_EQ(qnt::core::Service::GetGlobal<int>(), nullptr);
  EXPECT_EQ(qnt::core::Service::GetGlobal(typeid(std::string)), nullptr);
  EXPECT_TRUE(w.Logged(engine::LogType::Log, "Wardrobe"));
}

TEST(ServiceContainer, AnAutowiredComponentWakesWithItsFieldsLookedUpAndLeftEmpty) {
  TestWorld w;
  qnt::core::ServiceController::Start();
  // Start writes its own heading, so the log is emptied to make the name found below come from
  // wiring the component.
  w.ClearLogs();
  auto* screen = engine::GameObject::Create("Closet")->AddComponent<ClosetScreen>();
  EXPECT_TRUE(screen->woke);
  EXPECT_FALSE(screen->wardrobe);
  EXPECT_TRUE(w.Logged(engine::LogType::Log, "Wardrobe"));
}

}  // namespace
