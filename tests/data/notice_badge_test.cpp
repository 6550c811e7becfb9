/*
 * Tests the store of notices and the badges that display them. NoticeBadgeSave holds the notices
 * and raises an event when one is added or completed, and a badge follows either a single notice
 * by id or the unseen count of its groups. The store is created on first use from a record in
 * PlayerPrefs and then lives in memory, so the tests use Relaunch to make it load again. Most
 * cases create a badge, change the store through its static methods and then read the badge's icon
 * and count text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/json_codec.h"
#include "data/non_fatal_report.h"
#include "data/notice_badge_display.h"
#include "data/notice_badge_save.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/label.h"
#include "tests/data/data_test_support.h"

namespace {

using engine::PlayerPrefs;

class NoticeBadgeTest : public datatest::DataTest {
 protected:
  // A badge with an icon and a count label, set up before it wakes, as a template does.
  NoticeBadgeDisplay* MakeBadge(const std::string& id, std::vector<std::string> groups) {
    NoticeBadgeDisplay* badge = nullptr;
    tw().world().Build(nullptr, [&] {
      engine::GameObject* root = engine::GameObject::Create("Badge");
      engine::GameObject* icon = engine::GameObject::Create("Icon", root->transform());
      engine::GameObject* count = engine::GameObject::Create("Count", icon->transform());
      badge = root->AddComponent<NoticeBadgeDisplay>();
      badge->id = id;
      // Moves out of the captured parameter, so the callback must run just once.
      badge->groupIds = std::move(groups);
      badge->noticeIcon = icon;
      badge->noticeCountText = count->AddComponent<engine::Label>();
    }, nullptr);
    return badge;
  }
  // Visibility is judged by the icon's own active flag, not by that of the badge object.
  static bool Shown(NoticeBadgeDisplay* badge) { return badge->noticeIcon->activeSelf(); }
  static std::string Count(NoticeBadgeDisplay* badge) { return badge->noticeCountText->text(); }
};

TEST_F(NoticeBadgeTest, AddingTwiceRaisesOnceAndACompletedNoticeStaysSeen) {
  int added = 0;
  // Held in a local for the whole test. It is declared after the counter and so is destroyed
  // before it.
  auto subscription = NoticeBadgeSave::onAddNotice().Subscribe([&](const NoticeBadgeItemData& notice) {
    ++added;
    EXPECT_EQ(notice.id, "mission_reward");
  });
  NoticeBadgeDisplay* badge = MakeBadge("mission_reward", {});
  EXPECT_TRUE(Shown(badge)) << "a notice never added shows the badge";
  NoticeBadgeSave::AddNotice("mission_reward", "missions");
  NoticeBadgeSave::AddNotice("mission_reward", "missions");
  EXPECT_EQ(added, 1);
  EXPECT_TRUE(Shown(badge));
  NoticeBadgeSave::CompleteNotice("mission_reward");
  EXPECT_TRUE(NoticeBadgeSave::HasSeenNotice("mission_reward"));
  EXPECT_FALSE(Shown(badge));
  // Adding a completed notice again neither raises the event nor turns it back to unseen, so the
  // badge stays hidden.
  NoticeBadgeSave::AddNotice("mission_reward", "missions");
  EXPECT_EQ(added, 1);
  EXPECT_FALSE(Shown(badge));
}

TEST_F(NoticeBadgeTest, AGroupBadgeCountsUnseenNoticesOfItsGroups) {
  NoticeBadgeDisplay* badge = MakeBadge("", {"missions", "achievements"});
  // With no unseen notices a group badge hides its icon but still sets the text to "0". A badge
  // bound to an id behaves the other way round and shows for a notice that was never added.
  EXPECT_FALSE(Shown(badge));
  EXPECT_EQ(Count(badge), "0");
  NoticeBadgeSave::AddNotice("mission_reward", "missions");
  NoticeBadgeSave::AddNotice("Create_1_Doll", "achievements");
  NoticeBadgeSave::AddNotice("Unlock_10_Items", "achievements");
  // The capital letter makes this a different group, which the badge does not follow. Four notices
  // are added and three are counted.
  NoticeBadgeSave::AddNotice("other", "Achievements");
  EXPECT_EQ(Count(badge), "3");
  EXPECT_TRUE(Shown(badge));
  NoticeBadgeSave::CompleteNotice("Create_1_Doll");
  EXPECT_EQ(Count(badge), "2");
  // One is Unlock_10_Items, the achievement left unseen, while the capitalised group holds only
  // "other".
  EXPECT_EQ(NoticeBadgeSave::GetUnseenNoticeCount("achievements"), 1);
  EXPECT_EQ(NoticeBadgeSave::GetUnseenNoticeCount("Achievements"), 1) << "groups compare exactly";
}

TEST_F(NoticeBadgeTest, CompletingAnUnknownNoticeIsReportedAndChangesNothing) {
  std::vector<std::string> reports;
  NonFatalReport::SetReporter([&](const std::string& message) { reports.push_back(message); });
  NoticeBadgeSave::AddNotice("mission_reward", "missions");
  // Created after the notice was added, so the final count of 1 comes from the store when the
  // badge is set up, not from an add event.
  NoticeBadgeDisplay* badge = MakeBadge("", {"missions"});
  int completed = 0;
  auto subscription = NoticeBadgeSave::onCompleteNotice().Subscribe([&](const NoticeBadgeItemData&) { ++completed; });
  NoticeBadgeSave::CompleteNotice("nothing");
  EXPECT_EQ(reports, (std::vector<std::string>{"Notice data does not have id nothing"}));
  EXPECT_TRUE(tw().Logged(engine::LogType::Exception, "Notice data does not have id nothing"));
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Count(badge), "1");
}

TEST_F(NoticeBadgeTest, TheStoreIsWrittenOnlyWhenCreated) {
  // Just asking for a count creates the store and writes the empty record.
  NoticeBadgeSave::GetUnseenNoticeCount("missions");
  EXPECT_EQ(PlayerPrefs::GetString(NoticeBadgeSave::dataPKey), R"({"notices":{}})");
  NoticeBadgeSave::AddNotice("mission_reward", "missions");
  // AddNotice changed only the memory, so PlayerPrefs still holds the empty record and the new run
  // reads that.
  Relaunch();
  EXPECT_EQ(NoticeBadgeSave::GetUnseenNoticeCount("missions"), 0) << "a restart starts with no notices";
  EXPECT_FALSE(NoticeBadgeSave::HasSeenNotice("mission_reward"));

  // A stored record is read as it is.
  Relaunch();
  PlayerPrefs::SetString(NoticeBadgeSave::dataPKey,
                         R"({"notices":{"a":{"id":"a","groupId":"missions","state":0},"b":{"id":"b","groupId":"missions","state":1}}})");
  EXPECT_EQ(NoticeBadgeSave::GetUnseenNoticeCount("missions"), 1);
  EXPECT_TRUE(NoticeBadgeSave::HasSeenNotice("b"));
}

TEST_F(NoticeBadgeTest, ABrokenRecordIsKeptAsideAndReplaced) {
  PlayerPrefs::SetString(NoticeBadgeSave::dataPKey, "{\"notices\":");
  EXPECT_EQ(NoticeBadgeSave::GetUnseenNoticeCount("missions"), 0);
  // The unreadable text moves to a key made of the old one, "_CORRUPT_" and the current time as 14
  // digits, year first. The name can be predicted here only because the test world's clock is
  // fixed.
  EXPECT_EQ(PlayerPrefs::GetString(std::string(NoticeBadgeSave::dataPKey) + "_CORRUPT_20260314100000"), "{\"notices\":");
  EXPECT_EQ(PlayerPrefs::GetString(NoticeBadgeSave::dataPKey), R"({"notices":{}})");
}

TEST_F(NoticeBadgeTest, ADestroyedBadgeStopsListening) {
  NoticeBadgeDisplay* badge = MakeBadge("", {"missions"});
  // A Ref turns false once its object is destroyed, which a plain pointer could not show.
  engine::Ref<engine::GameObject> icon = badge->noticeIcon;
  engine::Destroy(badge->gameObject());
  tw().Step();
  ASSERT_FALSE(icon);
  // Raises the add event with the badge gone. A listener left behind would reach for the destroyed
  // icon and label.
  NoticeBadgeSave::AddNotice("mission_reward", "missions");
  EXPECT_EQ(NoticeBadgeSave::GetUnseenNoticeCount("missions"), 1);
}

}  // namespace
