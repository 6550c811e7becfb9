/*
 * Checks that settings delivered by remote config decide which interstitials may show: one
 * placement waits for its own interval, one is hidden, and one falls back to the global interval.
 * The fixture plays every backend stage through fake clients, stepping the world after each so the
 * next request can go out. The tests then compare journal entries, whose order is part of the
 * expectation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/remote_config_ads_placement.h"
#include "platform/analytics_client.h"
#include "platform/installations_client.h"
#include "platform/remote_config_client.h"
#include "services/firebase/register_firebase.h"
#include "services/remote_config/register_remote_config.h"
#include "tests/ads/core/core_fixture.h"

namespace {

using Kestrova::AdsMediation::AdRequestOption;
using Kestrova::AdsMediation::AdsManager;
using Kestrova::AdsMediation::RemoteConfigAdsPlacement;
using Reply = ScriptedNetworkHelper::Reply;
using Journal = std::vector<std::string>;

// The core with the placement configuration that the remote settings fill, as in the game.
class AdsCoreRemotePlacement : public AdsCoreTest {
 public:
  void SetUp() override {
    RegisterFirebase(m_world.world());
    RegisterRemoteConfig(m_world.world());
    CreateFirebaseObjects();
    CreateRemoteConfigObjects();
    // Set before the fetch completes. Placement 3 brings its own 60-second interval, 2 brings
    // none, and 13 is switched off.
    RemoteConfigClient::Fake()->values["ads_placement_config_2"] =
        R"({"placements": [{"placementID": 3, "show": true, "priority": [5, 3], "timeBetweenShow": 60},)"
        R"( {"placementID": 2, "show": true, "priority": [3]}, {"placementID": 13, "show": false, "priority": [3]}]})";
    RegisterHelpers();
    MakeCore();
    m_world.Step();
    AnalyticsClient::Fake()->AnswerDependencies(0);
    m_world.Step();
    InstallationsClient::Fake()->CompleteToken({TaskResult::State::Completed, "token-1"});
    m_world.Step();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so pacing is not judged on
    // settings that failed to arrive.
    ASSERT_TRUE(RemoteConfigClient::Fake()->CompleteFetch(TaskResult::Success()));
    m_world.Step();
    ASSERT_TRUE(RemoteConfigClient::Fake()->CompleteActivate(TaskResult::Success()));
    m_world.Step();
    ASSERT_TRUE(RemoteConfigAdsPlacement::HasInitialized(false));
  }
};

TEST_F(AdsCoreRemotePlacement, TheRemoteEntriesPaceHideAndOrderThePlacements) {
  helper().ScriptAlways("RequestInterstitialNoShow", Reply::Now(true));
  helper().ScriptAlways("ShowInterstitial", Reply::Now(true));
  core()->ResetTimeLastShowInterstitial();
  // With 30 seconds passed, placement 2 clears this global 18, while placement 3 is still short of
  // its own 60.
  AdsManager::SetTIME_BETWEEN_ADS(18.0f);
  StepSeconds(30.0);
  TakeJournal();

  core()->RequestAndShowInterstitial(3, AdRequestOption(Flag("own"), nullptr, false));
  core()->RequestAndShowInterstitial(13, AdRequestOption(Flag("hidden"), nullptr, false));
  EXPECT_EQ(TakeJournal(), Journal({"own:0", "hidden:0"}));
  // The show closes inside the load's answer; its reload starts once that load has ended.
  core()->RequestAndShowInterstitial(2, AdRequestOption(Flag("global"), nullptr, false));
  EXPECT_EQ(TakeJournal(), Journal({"global:1", "InterClosed:2:1", "InterLoaded:2", "InterLoaded:2"}));

  core()->ResetTimeLastShowInterstitial();
  // 61 seconds after the reset exceeds placement 3's 60, so the same request now succeeds.
  StepSeconds(61.0);
  core()->RequestAndShowInterstitial(3, AdRequestOption(Flag("own"), nullptr, false));
  EXPECT_EQ(journal().front(), "own:1");
  EXPECT_TRUE(m_world.Logged(engine::LogType::Error, "Reference to ads Helper of AppLovinMAX is null"));
}

}  // namespace
