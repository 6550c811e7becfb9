/*
 * Checks how the tutorial manager counts completions and keeps them as JSON under one PlayerPrefs
 * key. The manager is used through static calls and answers from memory once it has read a count,
 * so a stored string has to be in place before the first question after a start. Completions raise
 * the count up to a tutorial's repeatTimes, and saveOnDone decides whether the record is written
 * right away. The counts and a lock held by the showing tutorial together decide whether another
 * may show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tutorial/tutorial_manager.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/clock.h"
#include "tests/support/test_world.h"

namespace {

using Kestrova::TutorialMaker::ScriptableTutorialData;
using Kestrova::TutorialMaker::TutorialData;
using Kestrova::TutorialMaker::TutorialManager;

TutorialData Tutorial(const std::string& id, int repeatTimes = 1, bool saveOnDone = true) {
  TutorialData data;
  data.id = id;
  data.repeatTimes = repeatTimes;
  data.saveOnDone = saveOnDone;
  return data;
}

class TutorialProgressStore : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }
  TestWorld w;
};

TEST_F(TutorialProgressStore, FirstUseWithNothingSavedWritesAnEmptyRecord) {
  ASSERT_FALSE(engine::PlayerPrefs::HasKey("TUTORIAL_PROGRESS"));
  // Asking is enough to create the record; nothing has been completed yet.
  EXPECT_FALSE(TutorialManager::HasSeenTutorial("Intro", 1));
  EXPECT_EQ(engine::PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{}})");
  w.Restart();  // written through to the store, not only to memory
  EXPECT_EQ(engine::PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{}})");
}

TEST_F(TutorialProgressStore, CompletionsAreSavedAsFinishedTutorialsInCompletionOrder) {
  TutorialManager::CompleteTutorial(Tutorial("Showroom_Intro"));
  TutorialManager::CompleteTutorial(Tutorial("DressRoom_Tab", 2));
  TutorialManager::CompleteTutorial(Tutorial("DressRoom_Tab", 2));
  // The ids keep the order of completion, not of the alphabet, and the second DressRoom_Tab
  // completion raises its count because that tutorial allows two.
  EXPECT_EQ(engine::PlayerPrefs::GetString("TUTORIAL_PROGRESS"),
            R"({"finishedTutorials":{"Showroom_Intro":1,"DressRoom_Tab":2}})");

  w.Restart();
  EXPECT_TRUE(TutorialManager::HasSeenTutorial("Showroom_Intro", 1));
  EXPECT_TRUE(TutorialManager::HasSeenTutorial("DressRoom_Tab", 2));
  EXPECT_FALSE(TutorialManager::HasSeenTutorial("DressRoom_Tab", 3));
}

TEST_F(TutorialProgressStore, CompletionWithoutSaveOnDoneWaitsForTheNextSave) {
  TutorialManager::ResetData();
  TutorialManager::CompleteTutorial(Tutorial("Quiet", 1, false));
  EXPECT_TRUE(TutorialManager::HasSeenTutorial("Quiet", 1));
  EXPECT_EQ(engine::PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{}})");
  // Saving writes the whole record, so Quiet, until now held only in memory, goes out together
  // with Loud.
  TutorialManager::CompleteTutorial(Tutorial("Loud", 1, true));
  EXPECT_EQ(engine::PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{"Quiet":1,"Loud":1}})");
}

TEST_F(TutorialProgressStore, SavedCountsAreReadBack) {
  struct Case {
    const char* saved;
    const char* id;
    int seeTime;
    bool seen;
  };
  // A tutorial is seen once its stored count reaches seeTime: 3 against 2 is seen, 1 against 2 is
  // not. A count of the wrong type is passed over without losing its neighbours, so "A":"1" reads
  // as unseen while B beside it still counts. A null or absent map reads as nothing finished.
  const Case cases[] = {
      {R"({"finishedTutorials":{"A":1}})", "A", 1, true},
      {R"({"finishedTutorials":{"A":1}})", "A", 2, false},
      {R"({"finishedTutorials":{"A":3}})", "A", 2, true},
      {R"({"finishedTutorials":{"A":1}})", "B", 1, false},
      {R"({"finishedTutorials":{"A":"1","B":1}})", "A", 1, false},
      {R"({"finishedTutorials":{"A":"1","B":1}})", "B", 1, true},
      {R"({"finishedTutorials":null})", "A", 1, false},
      {R"({"somethingElse":5})", "A", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    // Restarting drops the counts cached for the previous case; without it a string set afterwards
    // would not be looked at.
    w.Restart();
    engine::PlayerPrefs::SetString("TUTORIAL_PROGRESS", c.saved);
    EXPECT_EQ(TutorialManager::HasSeenTutorial(c.id, c.seeTime), c.seen);
  }
}

TEST_F(TutorialProgressStore, UnreadableProgressIsKeptAsideBeforeAFreshRecordReplacesIt) {
  const std::string broken = R"({"finishedTutorials":{"A":1)";
  engine::PlayerPrefs::SetString("TUTORIAL_PROGRESS", broken);
  EXPECT_FALSE(TutorialManager::HasSeenTutorial("A", 1));
  EXPECT_EQ(engine::PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{}})");
  // The backup key ends in the world clock's local time to the second, so the test has to build it
  // while the clock still shows that second.
  const std::string backup = "TUTORIAL_PROGRESS_CORRUPT_" + w.wallClock().LocalNow().Format("yyyyMMddHHmmss");
  EXPECT_EQ(engine::PlayerPrefs::GetString(backup), broken);
}

TEST_F(TutorialProgressStore, CountsAreReadOnceThenAnsweredFromTheCache) {
  engine::PlayerPrefs::SetString("TUTORIAL_PROGRESS", R"({"finishedTutorials":{"A":1}})");
  EXPECT_TRUE(TutorialManager::HasSeenTutorial("A", 1));
  // Changes the count behind the cache: the record now says 0, yet the answer stays true until
  // ResetData.
  TutorialManager::data().finishedTutorials.insert_or_assign("A", 0);
  EXPECT_TRUE(TutorialManager::HasSeenTutorial("A", 1));
  TutorialManager::ResetData();
  EXPECT_FALSE(TutorialManager::HasSeenTutorial("A", 1));
}

TEST_F(TutorialProgressStore, CompletingASeenTutorialCountsNothing) {
  TutorialData intro = Tutorial("Intro");
  int raised = 0;
  engine::Subscription subscription = TutorialManager::onCompleteTutorial().Subscribe([&raised](const TutorialData&) { ++raised; });
  TutorialManager::CompleteTutorial(intro);
  // The count has already reached the repeatTimes of 1, so the second call neither adds to it nor
  // raises the event.
  TutorialManager::CompleteTutorial(intro);
  EXPECT_EQ(*TutorialManager::data().finishedTutorials.Get("Intro"), 1);
  EXPECT_EQ(raised, 1);
}

TEST_F(TutorialProgressStore, PrerequisitesAndTheLockDecideWhetherATutorialMayShow) {
  auto first = std::make_shared<ScriptableTutorialData>("First", Tutorial("First"));
  auto second = std::make_shared<ScriptableTutorialData>("Second", Tutorial("Second", 2));
  TutorialData third = Tutorial("Third");
  third.requireTutorials = {first, second};

  EXPECT_FALSE(TutorialManager::CanShowTutorial(third));
  TutorialManager::CompleteTutorial(first->tutorialData);
  // Second stands at 1 of 2 after this, which is why Third is still refused.
  TutorialManager::CompleteTutorial(second->tutorialData);
  EXPECT_FALSE(TutorialManager::CanShowTutorial(third)) << "Second needs two completions";
  TutorialManager::CompleteTutorial(second->tutorialData);
  EXPECT_TRUE(TutorialManager::CanShowTutorial(third));

  TutorialManager::OnShowTutorial(first->tutorialData, nullptr);
  // Cleared so that the warning found next can only come from the call below.
  w.ClearLogs();
  EXPECT_FALSE(TutorialManager::CanShowTutorial(third));
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "A tutorial is already being shown"));
  TutorialManager::OnTutorialEndUnexpected();
  EXPECT_TRUE(TutorialManager::CanShowTutorial(third));

  TutorialManager::CompleteTutorial(third);
  // With the lock free and the prerequisites met, Third is refused because its own count has
  // reached 1.
  EXPECT_FALSE(TutorialManager::CanShowTutorial(third));
}

TEST_F(TutorialProgressStore, AnEmptyIdIsReported) {
  TutorialData nameless;
  EXPECT_TRUE(nameless.Id().empty());
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "Tutorial data's ID is required"));
}

TEST_F(TutorialProgressStore, AnAssetWithoutIdTakesItsName) {
  // The constructor fills an empty id with the asset's name, and leaves an id already given alone.
  auto asset = std::make_shared<ScriptableTutorialData>("Gacha_FirstRoll", TutorialData{});
  EXPECT_EQ(asset->tutorialData.id, "Gacha_FirstRoll");
  EXPECT_TRUE(w.Logged(engine::LogType::Log, "Gacha_FirstRoll's data's ID has been set to default value"));
  auto named = std::make_shared<ScriptableTutorialData>("Asset", Tutorial("OwnId"));
  EXPECT_EQ(named->tutorialData.id, "OwnId");
}

}  // namespace
