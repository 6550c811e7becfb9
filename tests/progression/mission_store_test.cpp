#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/const.h"
#include "data/json_codec.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "engine/core/player_prefs.h"
#include "engine/core/random.h"
#include "progression/missions/daily_missions.h"
#include "progression/missions/mission_data_controller.h"
#include "progression/missions/toast_claim_mission_reward.h"
#include "tests/progression/progression_test_support.h"

using namespace progressiontest;
using MDC = MissionDataController;

namespace {

// Three daily missions (so that each is drawn) and two achievements.
class MissionStoreTest : public ProgressionTest {
 protected:
  std::vector<MissionDef> Missions() const override {
    return {
        {.type = MissionType::Create_1_Doll, .maxProgress = 1, .coins = 50},
        {.type = MissionType::Get_Free_Coin, .maxProgress = 1, .coins = 20},
        {.type = MissionType::Watch_1_Ads, .maxProgress = 2, .coins = 30},
        {.type = MissionType::Own_5000_Coins, .maxProgress = 5000, .isMission = false, .coins = 300},
        {.type = MissionType::Unlock_10_Items, .maxProgress = 10, .isMission = false, .coins = 200},
    };
  }
  // An ad-reward item of the game's catalogue that the player does not own.
  int UnownedAdRewardItem() {
    for (const auto& item : SQLDatabaseWrapper::GetCosmeticItemDataByAcquireMethod(AcquireMethod::AdReward))
      if (!User::HasCosmeticItem(item) && item.GetItemCategory() != CosmeticCategories::background) return item.id;
    ADD_FAILURE() << "no unowned ad-reward item";
    return 0;
  }
  MDC::UserMissionData Saved() {
    MDC::UserMissionData record;
    EXPECT_TRUE(JsonCodec::Read(engine::PlayerPrefs::GetString(MDC::MISSION_DATA), record));
    return record;
  }
};

TEST_F(MissionStoreTest, NothingCountsBeforeTheFirstDraw) {
  User::GiveCosmeticItem(UnownedAdRewardItem());
  User::AddMoney(6000);
  User::AddFriend(3);
  for (MissionType type : {MissionType::Unlock_10_Items, MissionType::Own_5000_Coins, MissionType::Own_3_NPC})
    EXPECT_EQ(MDC::GetProgressMission(type), 0) << static_cast<int>(type);
  EXPECT_FALSE(Saved().currentDailyMissions.has_value());

  OpenMissionPanel();
  User::GiveCosmeticItem(UnownedAdRewardItem());
  User::AddMoney(250);
  EXPECT_EQ(MDC::GetProgressMission(MissionType::Unlock_10_Items), 1);
  EXPECT_EQ(MDC::GetProgressMission(MissionType::Own_5000_Coins), 250);
  EXPECT_EQ(Saved().missionProgress.Get("14") ? *Saved().missionProgress.Get("14") : 0, 250);
}

TEST_F(MissionStoreTest, ADailyMissionAtItsGoalIsClaimedAtOnceWithOneToastEach) {
  OpenMissionPanel();
  const int coins = User::GetCurrencyOwned(CurrencyType::Money);
  std::vector<int> announced;
  engine::Subscription listening = User::callbackOnItemAcquire().Subscribe([&](int id, int total) {
    if (id == Const::moneyItemId) announced.push_back(total);
  });
  int updates = 0;
  engine::Subscription updated = MDC::onUpdateAllState().Subscribe([&] { ++updates; });

  MDC::GainProgressMission(MissionType::Create_1_Doll, 1);
  MDC::GainProgressMission(MissionType::Get_Free_Coin, 1);
  MDC::GainProgressMission(MissionType::Watch_1_Ads, 1);

  EXPECT_TRUE(MDC::CheckReceivedReward(MissionType::Create_1_Doll));
  EXPECT_TRUE(MDC::CheckReceivedReward(MissionType::Get_Free_Coin));
  EXPECT_EQ(MDC::GetProgressMission(MissionType::Watch_1_Ads), 1);
  EXPECT_EQ(User::GetCurrencyOwned(CurrencyType::Money), coins + 70);
  EXPECT_EQ(announced, (std::vector<int>{coins + 50, coins + 70}));
  EXPECT_GE(updates, 3);
  EXPECT_EQ(MDC::GetProgressEvent(), 2);

  ToastClaimMissionReward* toast = ToastClaimMissionReward::InstanceIfExists();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->count(), 2);
  ASSERT_NE(toast->showing(), nullptr);
  EXPECT_EQ(toast->showing()->type, MissionType::Create_1_Doll);
  EXPECT_EQ(toast->waiting(), 1u);

  // A claimed mission counts no further and pays once.
  MDC::GainProgressMission(MissionType::Create_1_Doll, 1);
  EXPECT_EQ(User::GetCurrencyOwned(CurrencyType::Money), coins + 70);

  tw().StepSeconds(ToastClaimMissionReward::kHoldSeconds + ToastClaimMissionReward::kFadeSeconds +
                   ToastClaimMissionReward::kGoneAfterSeconds + 0.1);
  EXPECT_EQ(toast->count(), 1);
  ASSERT_NE(toast->showing(), nullptr);
  EXPECT_EQ(toast->showing()->type, MissionType::Get_Free_Coin);
  tw().StepSeconds(4.0);
  EXPECT_EQ(toast->count(), 0);
  EXPECT_FALSE(toast->toastObj->activeSelf());
}

TEST_F(MissionStoreTest, AchievementsGrowPastTheirGoalUntilClaimedByHand) {
  OpenMissionPanel();
  User::AddMoney(3000);
  User::AddMoney(-1000);  // spending takes nothing off
  User::AddMoney(3000);
  EXPECT_EQ(MDC::GetProgressMission(MissionType::Own_5000_Coins), 6000);
  EXPECT_FALSE(MDC::CheckReceivedReward(MissionType::Own_5000_Coins));
  MDC::ClaimRewardMission(MissionType::Own_5000_Coins);
  User::AddMoney(100);
  EXPECT_EQ(MDC::GetProgressMission(MissionType::Own_5000_Coins), -1);
}

TEST_F(MissionStoreTest, TheDailyDrawTakesThreeDistinctMissionsOncePerDay) {
  OpenMissionPanel();
  const auto first = MDC::GetCurrentDailyMissions();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(std::set<int>(first->begin(), first->end()), (std::set<int>{1, 3, 11}));
  EXPECT_EQ(MDC::GetCurrentDailyMissionRewardDay(), 1);
  EXPECT_EQ(DailyMissions::Prepare().achievements.size(), 2u);

  MDC::GainProgressMission(MissionType::Watch_1_Ads, 1);
  OpenMissionPanel();  // the same day: nothing drawn again
  EXPECT_EQ(MDC::GetCurrentDailyMissions(), first);
  EXPECT_EQ(MDC::GetProgressMission(MissionType::Watch_1_Ads), 1);

  tw().wallClock().SetLocalNow(engine::DateTime(2026, 3, 15, 0, 0, 1));
  OpenMissionPanel();
  EXPECT_EQ(MDC::GetCurrentDailyMissionRewardDay(), 2);
  EXPECT_EQ(MDC::GetProgressMission(MissionType::Watch_1_Ads), 0);  // drawn again, so reset
  EXPECT_EQ(User::GetNextDailyMissionTime(), engine::DateTime(2026, 3, 16));
  Relaunch();
  EXPECT_EQ(MDC::GetCurrentDailyMissionRewardDay(), 2);
}

TEST_F(MissionStoreTest, TheRecordIsKeptAcrossALaunch) {
  OpenMissionPanel();
  MDC::GainProgressMission(MissionType::Watch_1_Ads, 1);
  MDC::m_RewardEvent().push_back("DailyGift_1");
  MDC::Save();
  Relaunch();
  EXPECT_EQ(MDC::GetProgressMission(MissionType::Watch_1_Ads), 1);
  EXPECT_EQ(MDC::m_RewardEvent(), (std::vector<std::string>{"DailyGift_1"}));
  EXPECT_TRUE(MDC::GetCurrentDailyMissions().has_value());
}

TEST_F(MissionStoreTest, AnOlderRecordIsReadOnceAndWrittenInTheCurrentForm) {
  struct Case {
    const char* version;
    const char* progress;
    bool display;
  };
  for (const Case& c : {Case{"1.2.0", "{\"1\":3}", true}, Case{"1.2.0", "{\"1\":-1}", false},
                        Case{"1.3.3", "{\"1\":2}", false}}) {
    Relaunch([&] {});
    engine::PlayerPrefs::SetString(MDC::MISSION_DATA,
                                   std::string("{\"missionProgress\":") + c.progress +
                                       ",\"rewardEvent\":{\"gift_a\":[1],\"gift_b\":[]},\"m_rewardEvent\":[\"gift_a\"],"
                                       "\"version\":\"" + c.version + "\"}");
    engine::PlayerPrefs::Save();
    Relaunch();
    EXPECT_EQ(MDC::userMissionData().canDisplayClaimRewardTextboxInShowroom, c.display) << c.version << c.progress;
    EXPECT_EQ(Saved().version, "1.3.3");
    // The old claimed gifts join once, and stay once however often the game starts.
    Relaunch();
    Relaunch();
    EXPECT_EQ(MDC::m_RewardEvent(), (std::vector<std::string>{"gift_a", "gift_b"}));
    EXPECT_TRUE(Saved().rewardEvent.empty());
  }
}

TEST_F(MissionStoreTest, UnreadableSavedTextIsKeptAsideAndANewRecordStarts) {
  engine::PlayerPrefs::SetString(MDC::MISSION_DATA, "{\"missionProgress\": [broken");
  engine::PlayerPrefs::Save();
  Relaunch();
  EXPECT_EQ(MDC::GetCurrentDailyMissions(), std::nullopt);
  EXPECT_EQ(engine::PlayerPrefs::GetString("MISSION_DATA_CORRUPT_20260314100000"), "{\"missionProgress\": [broken");
  EXPECT_EQ(Saved().version, "1.3.3");
}

TEST_F(MissionStoreTest, SavedNumbersOutsideTheRulesAreBounded) {
  OpenMissionPanel();
  engine::PlayerPrefs::SetString(MDC::MISSION_DATA,
                                 "{\"missionProgress\":{\"3\":-7,\"1\":2147483647},\"currentDailyMissionRewardDay\":-4,"
                                 "\"currentDailyMissions\":[3,1,11]}");
  engine::PlayerPrefs::Save();
  Relaunch();
  EXPECT_EQ(MDC::GetProgressMission(MissionType::Watch_1_Ads), 0);
  EXPECT_EQ(MDC::GetCurrentDailyMissionRewardDay(), 1);
  MDC::GainProgressMission(MissionType::Own_5000_Coins, 10);
  MDC::GainProgressMission(MissionType::Own_5000_Coins, -50);  // never turns into "claimed"
  EXPECT_EQ(MDC::GetProgressMission(MissionType::Own_5000_Coins), 10);
}

TEST_F(MissionStoreTest, AStoredMissionWithoutAnAssetIsDroppedAndDrawnAgain) {
  OpenMissionPanel();
  engine::PlayerPrefs::SetString(MDC::MISSION_DATA, "{\"currentDailyMissions\":[1,99,1]}");
  engine::PlayerPrefs::Save();
  Relaunch();
  tw().wallClock().SetLocalNow(engine::DateTime(2026, 3, 14, 11, 0, 0));
  const DailyMissions::Board board = DailyMissions::Prepare();
  ASSERT_EQ(board.dailyMissions.size(), 3u);
  const auto today = *MDC::GetCurrentDailyMissions();
  EXPECT_EQ(today.front(), 1);
  EXPECT_EQ(std::set<int>(today.begin(), today.end()), (std::set<int>{1, 3, 11}));
  EXPECT_EQ(CountLogged(engine::LogType::Warning, "99"), 1);
}

// The game's own missions: six daily ones, among them the background one.
class GameMissionsTest : public ProgressionTest {};

TEST_F(GameMissionsTest, DrawsAreUniformWithoutReplacementAndSkipTheBackgroundWhenAllAreOwned) {
  std::map<int, int> times;
  engine::Random::InitState(7);
  engine::DateTime day(2026, 3, 14, 12, 0, 0);
  const int days = 600;
  for (int i = 0; i < days; ++i) {
    tw().wallClock().SetLocalNow(day.AddDays(i));
    const auto board = DailyMissions::Prepare();
    ASSERT_EQ(board.dailyMissions.size(), 3u);
    std::set<int> distinct;
    for (const auto& mission : board.dailyMissions) distinct.insert(static_cast<int>(mission->type));
    ASSERT_EQ(distinct.size(), 3u);
    for (int type : distinct) ++times[type];
  }
  EXPECT_EQ(MDC::GetCurrentDailyMissionRewardDay(), days);
  ASSERT_EQ(times.size(), 6u);
  for (const auto& [type, count] : times) EXPECT_NEAR(count, days / 2, days / 10) << type;

  for (const auto& item : SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories::background))
    if (item.acquire_method == AcquireMethod::AdReward) User::GiveCosmeticItem(item.id);
  for (int i = days; i < days + 60; ++i) {
    tw().wallClock().SetLocalNow(day.AddDays(i));
    for (const auto& mission : DailyMissions::Prepare().dailyMissions)
      ASSERT_NE(mission->type, MissionType::Unlock_1_Background);
  }
}

class SmallPoolTest : public ProgressionTest {
 protected:
  std::vector<MissionDef> Missions() const override {
    return {{.type = MissionType::Create_1_Doll}, {.type = MissionType::Watch_1_Ads},
            {.type = MissionType::Own_3_NPC, .isMission = false}};
  }
};

TEST_F(SmallPoolTest, APoolUnderThreeDrawsWhatItHas) {
  const auto board = DailyMissions::Prepare();
  EXPECT_EQ(board.dailyMissions.size(), 2u);
  EXPECT_EQ(std::set<int>(MDC::GetCurrentDailyMissions()->begin(), MDC::GetCurrentDailyMissions()->end()),
            (std::set<int>{1, 3}));
  MDC::GainProgressMission(MissionType::Create_1_Doll, 1);
  MDC::GainProgressMission(MissionType::Watch_1_Ads, 1);
  EXPECT_EQ(MDC::GetProgressEvent(), 2);
}

}  // namespace
