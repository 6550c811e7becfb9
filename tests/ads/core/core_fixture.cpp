/*
 * Turns what the ads core reports into text entries in one journal, so that tests can compare both
 * content and order. The constructor hooks the core's static callbacks and events before a core
 * exists, which lets the journal catch what happens during start-up too. A test then calls
 * RegisterHelpers, MakeCore and helper() in that order: registering hands out the address of a
 * null slot, and helper() reads the slot once the template has been made.
 */
#include "tests/ads/core/core_fixture.h"

#include "ads/ad_objects.h"
#include "ads/register_ads_core.h"
#include "engine/core/application.h"
#include "engine/core/time.h"

using Kestrova::AdsMediation::AdsManager;
using Kestrova::AdsMediation::BannerAdObject;

AdsCoreTest::AdsCoreTest() {
  RegisterAdsCore(m_world.world());
  AdsManager::SetOnToggleLoading([this](bool on) { Note(std::string("overlay:") + (on ? "1" : "0")); });
  AdsManager::SetOnAdLoadFailed([this](const std::optional<std::string>& message, const std::string& placement) {
    Note("log:" + placement + ":" + message.value_or("<none>"));
  });
  AdsManager::SetShowErrorMessage([this](const RewardResult& result, const std::string& placement) {
    Note("show:" + placement + ":" + Describe(result));
  });
  // The subscriptions are stored because their handlers capture this fixture, and the destructor
  // has to drop them before the journal goes away.
  m_subscriptions.push_back(AdsManager::OnInterAdLoadedEvent().Subscribe(
      [this](AdPlacement::Type p) { Note("InterLoaded:" + p.ToString()); }));
  m_subscriptions.push_back(AdsManager::OnInterAdLoadFailedEvent().Subscribe(
      [this](AdPlacement::Type p, const std::string& why) { Note("InterLoadFailed:" + p.ToString() + ":" + why); }));
  m_subscriptions.push_back(AdsManager::OnInterAdClosedEvent().Subscribe(
      [this](AdPlacement::Type p, bool ok) { Note("InterClosed:" + p.ToString() + ":" + (ok ? "1" : "0")); }));
  m_subscriptions.push_back(AdsManager::OnRewardAdLoadedEvent().Subscribe(
      [this](AdPlacement::Type p, const RewardResult& r) { Note("RewardLoaded:" + p.ToString() + ":" + Describe(r)); }));
  m_subscriptions.push_back(AdsManager::OnRewardAdClosedEvent().Subscribe(
      [this](AdPlacement::Type p, const RewardResult& r) { Note("RewardClosed:" + p.ToString() + ":" + Describe(r)); }));
  m_subscriptions.push_back(AdsManager::OnAppOpenAdOpened().Subscribe([this](AdPlacement::Type p) { Note("AOOpened:" + p.ToString()); }));
  m_subscriptions.push_back(AdsManager::OnAppOpenAdClosed().Subscribe([this](AdPlacement::Type p) { Note("AOClosed:" + p.ToString()); }));
}

AdsCoreTest::~AdsCoreTest() {
  // Reachability and time scale are set through static calls and are not tied to this fixture.
  // Without this reset, an offline or frozen-time test would change the conditions for the next
  // one.
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  engine::Time::SetTimeScale(1.0f);
  m_subscriptions.clear();
}

// The address of each map slot is handed out. That holds because std::map doesn't move its
// elements when further names are added.
void AdsCoreTest::RegisterHelpers(const std::vector<std::string>& templates) {
  for (const std::string& name : templates) {
    m_helpers[name] = nullptr;
    ScriptedNetworkHelper::RegisterTemplate(m_world.world(), name, &m_helpers[name]);
  }
}

// With `initialize` false the core exists but has not started, so a test can look at it before
// start-up or subscribe first.
AdsManager* AdsCoreTest::MakeCore(bool initialize) {
  m_core = AdsManager::Instance();
  if (initialize) m_core->Initialize();
  return m_core;
}

ScriptedNetworkHelper& AdsCoreTest::helper(const std::string& name) {
  // A name that was never registered throws here. A registered template that has not been made
  // fails the expectation below, with its name in the message.
  ScriptedNetworkHelper* made = m_helpers.at(name);
  EXPECT_NE(made, nullptr) << name;
  return *made;
}

std::vector<std::string> AdsCoreTest::TakeJournal() {
  // Swapping with an empty vector hands over the entries and leaves the journal empty for the next
  // comparison.
  std::vector<std::string> taken;
  taken.swap(m_journal);
  return taken;
}

Kestrova::AdsMediation::InterstitialDelegate AdsCoreTest::Flag(const std::string& name) {
  // The name is captured by value, because the callback often runs frames after the call that
  // created it.
  return [this, name](bool ok) { Note(name + ":" + (ok ? "1" : "0")); };
}

RewardDelegate AdsCoreTest::Result(const std::string& name) {
  return [this, name](RewardResult result) { Note(name + ":" + Describe(result)); };
}

Kestrova::AdsMediation::BannerLoadDelegate AdsCoreTest::BannerLoad(const std::string& name) {
  return [this, name](bool ok, const std::shared_ptr<BannerAdObject>& object) {
    Note(name + ":" + (ok ? "1" : "0") + ":" + (object ? "object" : "null"));
  };
}

std::string AdsCoreTest::Describe(const RewardResult& result) {
  return std::string(RewardResultTypeName(result.type)) + ":" + result.message.value_or("<none>");
}

void AdsCoreTest::SetOffline(bool offline) {
  engine::Application::SetInternetReachability(offline ? engine::NetworkReachability::NotReachable
                                                        : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}
