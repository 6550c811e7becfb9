/*
 * Drives the static ad cache of CacheAdmobAd with scripted loads and simulated steps, and checks
 * what it holds, hands out and fetches again. A preload or an app-open request starts a load and
 * adds an entry to a list; the answer comes through the callback while the world steps. GetReadyAd
 * then scans the list, takes a loaded ad, drops expired or failed entries and may start new loads.
 * The limit is shared static state, so each test sets it before its first load.
 */
#include <gtest/gtest.h>

#include "tests/ads/admob/admob_fixture.h"

namespace {

using admob_test::AdMobTest;
using admob_test::Answers;
using Kestrova::AdMob::CacheAdmobAd;
using AdStatus = CacheAdmobAd::AdStatus;
using AdmobType = CacheAdmobAd::AdmobType;
using mobile_ads::LoadOutcome;

class CacheAdmobAdTest : public AdMobTest {};

TEST_F(CacheAdmobAdTest, PlacementsShareOneRewardedKeyAndAShowTakesTheNewestLoadedAd) {
  // The limit bounds topping up and not explicit preloads: with a limit of 1, the two preloads
  // below still make two entries and two loads.
  CacheAdmobAd::SetMaxCacheAdAmount(1);
  Answers<RewardResult> five, eight;
  CacheAdmobAd::PreloadRewardAd(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, five.Callback());
  CacheAdmobAd::PreloadRewardAd(AdPlacement::Gacha_Freecoin_Rewarded, eight.Callback());
  ASSERT_TRUE(StepUntil([&] { return five.size() == 1 && eight.size() == 1; }));
  EXPECT_EQ(five.values[0].type, RewardResult::Type::Loaded);
  EXPECT_EQ(eight.values[0].type, RewardResult::Type::Loaded);

  // The map has one key for rewarded ads as a whole, so entries of different placements sit in one
  // list. Each entry still keeps the placement that asked for it, which is how the test tells them
  // apart.
  ASSERT_EQ(CacheAdmobAd::rewardAdsCache().size(), 1u);
  ASSERT_EQ(CacheAdmobAd::rewardAdsCache().begin()->first, AdPlacement::Type(AdPlacement::Reward));
  ASSERT_EQ(RewardList().size(), 2u);
  const auto newest = RewardList()[1]->ad;
  EXPECT_EQ(RewardList()[1]->placementId, AdPlacement::Type(AdPlacement::Gacha_Freecoin_Rewarded));

  std::shared_ptr<mobile_ads::FullScreenAd> ad;
  // This placement preloaded nothing, yet it gets the ad at the end of the shared list. The list
  // drops from two entries to one, which still meets the limit of 1, so the load count stays at 2.
  EXPECT_EQ(CacheAdmobAd::GetReadyAd(AdmobType::RewardedAd, AdPlacement::Dressroom_Roomaker_Random_Reward, ad, true),
            AdStatus::LoadSuccess);
  EXPECT_EQ(ad, newest);
  ASSERT_EQ(RewardList().size(), 1u);
  EXPECT_EQ(RewardList()[0]->placementId, AdPlacement::Type(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded));
  EXPECT_EQ(RewardedLoads(), 2);
}

TEST_F(CacheAdmobAdTest, TopsUpToTheLimitAndRefillsAfterAShow) {
  CacheAdmobAd::SetMaxCacheAdAmount(2);
  CacheAdmobAd::PreloadRewardAd(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, nullptr);
  EXPECT_EQ(RewardedLoads(), 1);
  ASSERT_TRUE(StepUntil([&] { return RewardedLoads() == 2; }));
  ASSERT_TRUE(StepUntil([&] { return LoadedRewardEntries() == 2; }));
  // The extra steps give a third load time to appear; checking straight after the wait could miss
  // it.
  world->Step(30);
  EXPECT_EQ(RewardedLoads(), 2) << "both loaded: nothing more to fetch";

  Answers<RewardResult> shown;
  // The ad leaves the list inside this call, before any step. With one entry left under a limit of
  // 2, a refill brings the loads from 2 to 3.
  admob->Reward(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, shown.Callback());
  EXPECT_EQ(RewardList().size(), 1u) << "the shown ad left the cache";
  ASSERT_TRUE(StepUntil([&] { return shown.size() == 1; }));
  EXPECT_EQ(shown.values[0].type, RewardResult::Type::Finished);
  EXPECT_EQ(RewardedLoads(), 3);
  ASSERT_TRUE(StepUntil([&] { return LoadedRewardEntries() == 2; }));
  world->Step(30);
  EXPECT_EQ(RewardedLoads(), 3);
}

TEST_F(CacheAdmobAdTest, ExpiredEntriesAreDroppedDestroyedAndReplaced) {
  CacheAdmobAd::SetMaxCacheAdAmount(2);
  fake->expirySeconds = 10.0;
  CacheAdmobAd::PreloadRewardAd(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, nullptr);
  ASSERT_TRUE(StepUntil([&] { return LoadedRewardEntries() == 2; }));
  // These shared pointers keep the old ads alive once the cache lets go of them, so they can still
  // be asked whether they were destroyed.
  std::vector<std::shared_ptr<mobile_ads::FullScreenAd>> old;
  for (const auto& entry : RewardList()) old.push_back(entry->ad);
  world->StepSeconds(11.0);
  EXPECT_EQ(LoadedRewardEntries(), 0) << "both expired";

  std::shared_ptr<mobile_ads::FullScreenAd> ad;
  // One scan removes both expired entries and starts two loads, making 2 + 2 = 4. Neither has
  // answered yet, hence Loading and a null ad.
  EXPECT_EQ(CacheAdmobAd::GetReadyAd(AdmobType::RewardedAd, AdPlacement::Gacha_Freecoin_Rewarded, ad, false),
            AdStatus::Loading);
  EXPECT_EQ(ad, nullptr);
  for (const auto& stale : old) EXPECT_TRUE(stale->IsDestroyed());
  EXPECT_EQ(RewardList().size(), 2u) << "two replacements on their way";
  EXPECT_EQ(RewardedLoads(), 4);

  // The rewarded button keeps working for the rest of the run.
  Answers<RewardResult> shown;
  admob->Reward(AdPlacement::Gacha_Freecoin_Rewarded, shown.Callback());
  ASSERT_TRUE(StepUntil([&] { return shown.size() == 1; }));
  EXPECT_EQ(shown.values[0].type, RewardResult::Type::Finished);
}

TEST_F(CacheAdmobAdTest, AnAllFailedListIsEmptiedAndTheNextScanReloads) {
  // Outcomes are used up in load order: no fill for the first preload, a network error for the
  // second. The script is then spent, and a later load fills.
  fake->ScriptLoads(admob_test::kRewardedUnit, {LoadOutcome::NoFill(), LoadOutcome::NetworkError()});
  CacheAdmobAd::SetMaxCacheAdAmount(2);
  Answers<RewardResult> first, second;
  CacheAdmobAd::PreloadRewardAd(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, first.Callback());
  CacheAdmobAd::PreloadRewardAd(AdPlacement::Gacha_Freecoin_Rewarded, second.Callback());
  ASSERT_TRUE(StepUntil([&] { return first.size() == 1 && second.size() == 1; }));
  EXPECT_EQ(first.values[0].type, RewardResult::Type::LoadFailed);
  EXPECT_EQ(second.values[0].type, RewardResult::Type::LoadFailed);
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "Ad 5 loaded failed"));

  std::shared_ptr<mobile_ads::FullScreenAd> ad;
  EXPECT_EQ(CacheAdmobAd::GetReadyAd(AdmobType::RewardedAd, AdPlacement::Gacha_Freecoin_Rewarded, ad, true),
            AdStatus::LoadFailed);
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "All ads in queue load failed."));
  EXPECT_TRUE(RewardList().empty());
  EXPECT_EQ(RewardedLoads(), 2) << "a failed list is not refilled by the scan that empties it";

  // The list is empty now, so this scan starts load number three and reports Loading instead of
  // repeating the failure.
  EXPECT_EQ(CacheAdmobAd::GetReadyAd(AdmobType::RewardedAd, AdPlacement::Gacha_Freecoin_Rewarded, ad, true),
            AdStatus::Loading);
  EXPECT_EQ(RewardedLoads(), 3);
  ASSERT_TRUE(StepUntil([&] { return LoadedRewardEntries() >= 1; }));
}

TEST_F(CacheAdmobAdTest, AppOpenLoadsAddOneEntryEachAndAreNotToppedUp) {
  CacheAdmobAd::SetMaxCacheAdAmount(2);
  fake->ScriptLoads(admob_test::kAppOpenUnit, {LoadOutcome::Filled(), LoadOutcome::NoFill()});
  Answers<RewardResult> first, second;
  admob->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, first.Callback());
  admob->RequestAppOpenAd(AdPlacement::Splash_AppOpenAd, second.Callback());
  ASSERT_TRUE(StepUntil([&] { return first.size() == 1 && second.size() == 1; }));
  // A loaded app-open ad answers Finished, where a rewarded preload answers Loaded.
  EXPECT_EQ(first.values[0].type, RewardResult::Type::Finished);
  EXPECT_EQ(second.values[0].type, RewardResult::Type::LoadFailed);
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "Failed to load the ad 14. (reason: "));
  world->Step(30);
  EXPECT_EQ(fake->LoadCount(mobile_ads::AdFormat::AppOpen), 2);
  const auto& list = CacheAdmobAd::GetCachedAdContainerList(AdmobType::AppOpenAd, AdPlacement::Splash_AppOpenAd);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->status, AdStatus::Loading) << "an app-open entry is ready when it holds an ad";
  EXPECT_TRUE(list[0]->IsAdLoaded());
  EXPECT_EQ(list[1]->status, AdStatus::LoadFailed);
}

}  // namespace
