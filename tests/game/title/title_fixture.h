#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ads/ads_manager.h"
#include "game/game.h"
#include "app/loading/loading_anywhere.h"
#include "game/title/main_controller.h"
#include "app/view/manager.h"
#include "data/non_fatal_report.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "platform/analytics_client.h"
#include "platform/consent_client.h"
#include "platform/fake_mobile_ads.h"
#include "platform/installations_client.h"
#include "platform/mobile_ads.h"
#include "platform/remote_config_client.h"
#include "platform/social_sdk.h"
#include "showroom/showroom_controller.h"
#include "tests/ads/ad_account_folder.h"
#include "tests/support/test_world.h"

namespace title_test {

// The whole game booted on its title screen over the platform fakes, in a release build so
// that the consent request starts as soon as the flow runs. Every service answers only when
// the test says so.
class TitleWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    StartWorld();
  }
  void TearDown() override {
    world.reset();
    engine::Debug::SetDebugBuild(true);
    engine::Debug::SetConsoleEnabled(true);
  }

  void StartWorld() {
    TestWorld::Options options;
    options.engineSystems = true;
    options.packagePath = TestWorld::BakedPackage();
    options.servicesPath = m_account.path();
    options.rendering = rendering;
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    world = std::make_unique<TestWorld>(options);
    Boot();
  }

  // The same data folder, as the next launch of the game; `whileStopped` as in TestWorld.
  void Relaunch(const std::function<void()>& whileStopped = {}) {
    world->Restart(whileStopped);
    Boot();
  }

  void Boot() {
    world->world().config().debugBuild = developmentBuild;
    engine::Debug::SetDebugBuild(false);
    RegisterGame(world->world());
    world->world().LoadScene(kFirstScene, engine::LoadSceneMode::Single);
    world->Step();
    controller = engine::FindObjectOfType<MainController>(true);
    ASSERT_NE(controller, nullptr);
  }

  FakeAnalyticsClient& analytics() { return *AnalyticsClient::Fake(); }
  FakeRemoteConfigClient& remote() { return *RemoteConfigClient::Fake(); }
  FakeConsentClient& consent() { return *ConsentClient::Fake(); }
  mobile_ads::FakeMobileAds& ads() { return *mobile_ads::MobileAds::Fake(); }
  FakeSocialSdk& social() { return *SocialSdk::Fake(); }

  void AnswerAnalytics() {
    analytics().AnswerDependencies(0);
    world->Step();
  }

  // The first remote result, with `values` on the server (consent on unless they say).
  void AnswerRemote(const std::map<std::string, std::string>& values = {}) {
    remote().values["enable_gdpr"] = "true";
    remote().values["time_between_inter_ad"] = "18";
    for (const auto& [key, value] : values) remote().values[key] = value;
    for (int frame = 0; frame < 20 && !remoteAnswered(); ++frame) {
      if (FakeInstallationsClient* installations = InstallationsClient::Fake())
        installations->CompleteToken({TaskResult::State::Completed, "token"});
      remote().CompleteFetch(TaskResult::Success());
      remote().CompleteActivate(TaskResult::Success());
      world->Step();
    }
    ASSERT_TRUE(remoteAnswered());
  }
  bool remoteAnswered() const { return controller != nullptr && controller->firebaseRemoteConfigInitDone; }

  // The consent client answers that no form is needed.
  bool AnswerConsent() {
    consent().privacyOptions = PrivacyOptionsRequirementStatus::NotRequired;
    consent().consentStatus = ConsentStatus::NotRequired;
    const bool answered = consent().CompleteUpdate();
    world->Step();
    return answered;
  }

  bool StartShown() const {
    for (const engine::Ref<engine::GameObject>& object : controller->BtnStart)
      if (!object || !object->activeSelf()) return false;
    return !controller->BtnStart.empty();
  }

  bool StepUntil(const std::function<bool()>& done, int maxFrames = 900) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world->Step();
    }
    return done();
  }

  // Analytics, the remote configuration and consent answer at once: the title reaches Start.
  void ReachStart(const std::map<std::string, std::string>& values = {}) {
    AnswerAnalytics();
    AnswerRemote(values);
    ASSERT_TRUE(StepUntil([&] { return !consent().updates.empty(); }, 30));
    ASSERT_TRUE(AnswerConsent());
    ASSERT_TRUE(StepUntil([&] { return StartShown(); }, 30));
  }

  // Taps Start and runs the load to its end: the showroom is asked for or a link opened.
  void TapStartAndLoad() {
    controller->OnStartButton();
    ASSERT_TRUE(StepUntil([&] { return social().initCount > 0; }, 1500));
    social().CompleteInit();
    world->Step(3);
  }

  // What draws the frames, and on how large a screen; set before SetUp.
  TestWorld::Rendering rendering = TestWorld::Rendering::Null;
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::unique_ptr<TestWorld> world;
  MainController* controller = nullptr;
  // The world's own development-build setting, read by the title's seed line.
  bool developmentBuild = false;

 private:
  AdAccountFolder m_account;
};

}  // namespace title_test
