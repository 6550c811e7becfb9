/*
 * Runs AdMob tests against a fake ad network: SetUp builds a world from an account folder,
 * registers the helper in it, then picks up the fake and the live manager. Tests script the fake,
 * call the manager, step frames until an answer lands, and read what `Answers` collected.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/admob/admob_manager.h"
#include "ads/admob/cache_admob_ad.h"
#include "ads/admob/register_admob.h"
#include "platform/fake_mobile_ads.h"
#include "tests/ads/ad_account_folder.h"
#include "tests/support/test_world.h"

namespace admob_test {

inline constexpr const char* kRewardedUnit = "unit/rewarded";
inline constexpr const char* kInterstitialUnit = "unit/inter";
inline constexpr const char* kAppOpenUnit = "unit/open";

// What a callback was told, and on which thread.
template <class T>
struct Answers {
  std::vector<T> values;
  std::vector<std::thread::id> threads;
  // The returned function captures `this`, so the Answers object must stay in place and outlive
  // any callback still pending.
  std::function<void(T)> Callback() {
    return [this](T value) {
      values.push_back(value);
      threads.push_back(std::this_thread::get_id());
    };
  }
  size_t size() const { return values.size(); }
};

// A test world with the account's settings and the live mobile-ad helper over the fake
// network.
class AdMobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestWorld::Options options;
    options.servicesPath = m_services.path();
    world = std::make_unique<TestWorld>(options);
    RegisterAdMob(world->world());
    fake = mobile_ads::MobileAds::Fake();
    // A fatal failure here makes gtest skip the test body, so tests can use the pointers
    // unchecked.
    ASSERT_NE(fake, nullptr);
    admob = Kestrova::AdMob::AdMobManager::Instance();
    ASSERT_NE(admob, nullptr);
    mainThread = std::this_thread::get_id();
  }
  void TearDown() override { world.reset(); }

  // Steps frames until `done` holds, at most `maxFrames`; answers whether it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    // The condition is tested before stepping, so one that already holds costs no frame; the check
    // after the loop sees the effect of the final step.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world->Step();
    }
    return done();
  }

  int RewardedLoads() const { return fake->LoadCount(mobile_ads::AdFormat::Rewarded); }
  Kestrova::AdMob::CacheAdmobAd::ContainerList& RewardList() {
    return Kestrova::AdMob::CacheAdmobAd::GetCachedAdContainerList(Kestrova::AdMob::CacheAdmobAd::AdmobType::RewardedAd,
                                                                   AdPlacement::Reward);
  }
  // Counts the loaded entries of the one list kept under AdPlacement::Reward, which tests fill
  // through other placements.
  int LoadedRewardEntries() {
    int loaded = 0;
    for (const auto& entry : RewardList())
      if (entry->IsAdLoaded()) ++loaded;
    return loaded;
  }

  AdAccountFolder m_services;
  std::unique_ptr<TestWorld> world;
  mobile_ads::FakeMobileAds* fake = nullptr;
  Kestrova::AdMob::AdMobManager* admob = nullptr;
  std::thread::id mainThread;
};

}  // namespace admob_test
