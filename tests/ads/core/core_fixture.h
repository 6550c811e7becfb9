#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "engine/core/event.h"
#include "tests/ads/core/scripted_network_helper.h"
#include "tests/support/test_world.h"

// A test world with the ads core made from its template and, unless a test says otherwise,
// one scripted helper registered as the mobile-ad helper. Everything the core tells the game
// (callbacks given by the test, events, overlay, error log and display) goes into one journal
// in the order it happened.
class AdsCoreTest : public ::testing::Test {
 public:
  using AdsManager = Kestrova::AdsMediation::AdsManager;

  AdsCoreTest();
  ~AdsCoreTest() override;

  // Registers the helper templates named (default: the mobile-ad helper only).
  void RegisterHelpers(const std::vector<std::string>& templates = {"AdmobManager"});
  // The core, made from its template; initialised unless asked not to.
  AdsManager* MakeCore(bool initialize = true);
  AdsManager* core() { return m_core; }
  // The helper made from the template `name`.
  ScriptedNetworkHelper& helper(const std::string& name = "AdmobManager");

  void Note(const std::string& entry) { m_journal.push_back(entry); }
  std::vector<std::string> TakeJournal();
  const std::vector<std::string>& journal() const { return m_journal; }

  // Callbacks that write to the journal: "<name>:1" / "<name>:0", or for rewarded results
  // "<name>:<type>:<message>" ("<none>" for an absent message).
  Kestrova::AdsMediation::InterstitialDelegate Flag(const std::string& name);
  RewardDelegate Result(const std::string& name);
  Kestrova::AdsMediation::BannerLoadDelegate BannerLoad(const std::string& name);
  static std::string Describe(const RewardResult& result);

  void SetOffline(bool offline);
  void StepSeconds(double seconds) { m_world.StepSeconds(seconds); }

  TestWorld m_world;

 private:
  AdsManager* m_core = nullptr;
  std::map<std::string, ScriptedNetworkHelper*> m_helpers;
  std::vector<std::string> m_journal;
  std::vector<engine::Subscription> m_subscriptions;
};
