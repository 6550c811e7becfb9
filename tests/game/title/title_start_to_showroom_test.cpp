#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "game/title/main_controller.h"
#include "app/view/manager.h"
#include "data/non_fatal_report.h"
#include "data/user.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/texture.h"
#include "showroom/showroom_controller.h"
#include "tests/support/package_services.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

namespace {

// Every wait of the package's services set to nothing, the ads always filled and short.
void MakeServicesAnswerAtOnce(const PackageServicesFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(in, nullptr, false);
    in.close();
    if (!settings.is_object()) continue;
    for (auto& [key, value] : settings.items()) {
      const bool wait = key.find("Seconds") != std::string::npos && key.find("expiry") == std::string::npos;
      if (wait && value.is_number()) value = 0;
      if (wait && value.is_object())
        for (auto& [format, seconds] : value.items()) seconds = 0.2;
    }
    if (entry.path().filename() == "ad_network.json") settings["fillRate"] = 1.0;
    std::ofstream(entry.path(), std::ios::binary) << settings.dump(2);
  }
}

std::string PathOf(const engine::GameObject* object) {
  std::string path = object->name();
  for (const engine::Transform* parent = object->transform()->parent(); parent != nullptr; parent = parent->parent())
    path = parent->gameObject()->name() + "/" + path;
  return object->scene().name() + "/" + path;
}

// The analytics events the local stand-in recorded, in order.
std::vector<std::string> RecordedEvents(const std::filesystem::path& record) {
  std::vector<std::string> events;
  std::ifstream in(record, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_object() && entry.contains("event") && entry["event"].is_string())
      events.push_back(entry["event"].get<std::string>());
  }
  return events;
}

class TitleStartToShowroom : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
  void TearDown() override {
    engine::Debug::SetConsoleEnabled(true);
  }
};

TEST_F(TitleStartToShowroom, AFreshGameRunsToStartAndTheTapAsksForTheShowroomWithTheFirstDoll) {
  PackageServicesFolder folder;
  MakeServicesAnswerAtOnce(folder);
  TestWorld::Options options;
  options.engineSystems = true;
  options.rendering = TestWorld::Rendering::Software;
  options.packagePath = TestWorld::BakedPackage();
  options.localServices = true;
  options.servicesPath = folder.path();
  TestWorld w(options);
  RegisterGame(w.world());
  w.world().LoadScene(kFirstScene, engine::LoadSceneMode::Single);
  w.Step();
  MainController* controller = engine::FindObjectOfType<MainController>(true);
  ASSERT_NE(controller, nullptr);
  ASSERT_FALSE(controller->BtnStart.empty());
  engine::GameObject* start = controller->BtnStart.front().Get();
  ASSERT_NE(start, nullptr);

  ASSERT_TRUE(StepUntil(w, [&] { return start->activeInHierarchy(); }, 10.0)) << "the title reaches Start";
  w.Step(30);
  auto screen = w.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "title_ready_for_start");
  EXPECT_TRUE(picture::Shows(*screen, start)) << "Start is there to be tapped";

  ASSERT_TRUE(w.Tap(PathOf(start)));
  ASSERT_TRUE(StepUntil(w, [] { return ShowroomController::LastRequest().has_value(); }, 20.0));
  const ShowroomController::SceneData& request = *ShowroomController::LastRequest();
  EXPECT_EQ(request.tabToFocus, ShowroomController::TabToFocus::Character);
  EXPECT_EQ(request.preScene, "Main");
  ASSERT_TRUE(request.createdCharacter.has_value());
  EXPECT_NE(User::GetCharacter(request.createdCharacter->id), nullptr);
  EXPECT_TRUE(w.Logged(engine::LogType::Log, "The showroom is not there yet") ||
              w.Logged(engine::LogType::Warning, "The showroom is not there yet"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MainController::OPEN_COUNT), 1);

  const std::vector<std::string> events = RecordedEvents(w.dataPath() / "services" / "analytics.jsonl");
  const std::vector<std::string> inOrder = {"Main_Show", "Finish_Load_Firebase", "Start_Init_Ads",
                                            "Main_Btn_Start_Tap", "Init_FaceBook"};
  size_t at = 0;
  for (const std::string& event : events)
    if (at < inOrder.size() && event == inOrder[at]) ++at;
  EXPECT_EQ(at, inOrder.size()) << "reached " << (at < inOrder.size() ? inOrder[at] : "all") << " in "
                                << ::testing::PrintToString(events);
}

}  // namespace
