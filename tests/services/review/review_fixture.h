#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/localization/localization_content.h"
#include "app/popup/popup_controller.h"
#include "app/view/manager.h"
#include "data/non_fatal_report.h"
#include "engine/core/debug.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "platform/analytics_client.h"
#include "platform/installations_client.h"
#include "platform/remote_config_client.h"
#include "platform/review_client.h"
#include "platform/url_opener.h"
#include "services/firebase/firebase_manager.h"
#include "services/firebase/register_firebase.h"
#include "services/register_review.h"
#include "services/remote_config/register_remote_config.h"
#include "tests/app/navigation_harness.h"
#include "tests/support/test_world.h"

// A game past its title screen: analytics ready, the review scenes, the generic popup and a
// plain main screen "Main" on the navigation stack.
class ReviewWorld : public ::testing::Test {
 protected:
  explicit ReviewWorld(TestWorld::Rendering rendering = TestWorld::Rendering::Null) : w(Options(rendering)) {}

  // Static because it runs while `w` is being constructed, when the members after it do not exist
  // yet.
  static TestWorld::Options Options(TestWorld::Rendering rendering) {
    TestWorld::Options options;
    options.engineSystems = true;
    options.packagePath = TestWorld::BakedPackage();
    options.rendering = rendering;
    return options;
  }

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    RegisterLocalization(w.world());
    RegisterFirebase(w.world());
    RegisterRemoteConfig(w.world());
    RegisterPopupScene(w.world());
    RegisterReview(w.world());
    RegisterMain();
    CreateFirebaseObjects();
    analytics().AnswerDependencies(0);
    w.Step();
    m_loads = w.world().sceneLoaded().Subscribe([this](engine::Scene scene, engine::LoadSceneMode) {
      const std::string name = scene.name();
      ++loads[name];
    });
    Zel::View::Manager::Load("Main");
    ASSERT_TRUE(StepUntil([] { return Zel::View::Manager::MainController() != nullptr; }, 180));
    w.Step(20);
  }
  void TearDown() override {
    engine::Debug::SetConsoleEnabled(true);
  }

  virtual void RegisterMain() { nav_test::RegisterScreen(w.world(), "Main", journal, nav_test::ScreenOptions::Main()); }

  bool StepUntil(const std::function<bool()>& done, int limit = 240) { return nav_test::StepUntil(w, done, limit); }
  bool Loaded(const std::string& scene) { return w.world().GetSceneByName(scene).IsValid(); }
  // Looks before it indexes, since operator[] would insert a zero entry for a scene that was not
  // loaded.
  int LoadCount(const std::string& scene) { return loads.count(scene) ? loads[scene] : 0; }

  FakeAnalyticsClient& analytics() { return *AnalyticsClient::Fake(); }
  FakeReviewClient& review() { return *ReviewClient::Fake(); }
  FakeUrlOpener& urls() { return *UrlOpener::Fake(); }

  TestWorld w;
  nav_test::Journal journal;
  std::map<std::string, int> loads;

 private:
  // Declared after `w` and `loads`, so it is destroyed before the map its callback writes to.
  engine::Subscription m_loads;
};
