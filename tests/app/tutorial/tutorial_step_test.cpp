/*
 * Opens small screens holding tutorial steps and plays them through as a game would, then checks
 * the step's state, its display, the manager's lock and the saved counts. A scene's build callback
 * adds steps with AddStep; after two frames those with checkOnStart have asked the manager whether
 * they may show. A step that may show creates its display and takes the one lock; a press on the
 * display or a call from the game completes it, counts it, frees the lock and starts any nextStep.
 * The last tests write JSON assets into the package and load tutorial data from them by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tutorial/text_display.h"
#include "app/tutorial/tutorial_manager.h"
#include "app/tutorial/tutorial_step.h"
#include "app/tutorial/tutorial_templates.h"
#include "app/ui_kit.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

namespace {

using Kestrova::TutorialMaker::ITutorialDisplay;
using Kestrova::TutorialMaker::ScriptableTutorialData;
using Kestrova::TutorialMaker::TextDisplay;
using Kestrova::TutorialMaker::TutorialData;
using Kestrova::TutorialMaker::TutorialManager;
using Kestrova::TutorialMaker::TutorialStep;

class TutorialSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    RegisterTutorials(w.world());
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  TutorialData Tutorial(const std::string& id, int repeatTimes = 1) {
    TutorialData data;
    data.id = id;
    data.repeatTimes = repeatTimes;
    data.saveOnDone = true;
    data.textDialog = "Hint for " + id;
    data.displayObject = engine::Resources::Load<engine::Template>("Tutorial/TextBubble");
    return data;
  }

  // A screen scene under the name given, built by `build` under its canvas; loaded and
  // stepped until its steps have started.
  void OpenScreen(const std::string& name, std::function<void(engine::Transform*)> build) {
    // The callback keeps its own copy of build, but build itself usually refers to locals of the
    // test; those must be declared before OpenScreen is called and stay alive while the scene can
    // still be loaded.
    w.world().RegisterScene(name, [build](engine::Scene) {
      engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
      build(canvas->transform());
    });
    engine::SceneManager::LoadScene(name);
    w.Step(2);
  }

  static TutorialStep* AddStep(engine::Transform* parent, const std::string& name, const TutorialData& data,
                               bool checkOnStart = true) {
    engine::RectTransform* rect = UiKit::CreateRect(parent, name);
    auto* step = rect->gameObject()->AddComponent<TutorialStep>();
    // Data and flags are set after AddComponent but before the step's first frame; a test that
    // wants other values changes them in the same build callback, before the step starts.
    step->m_Data = data;
    step->checkOnStart = checkOnStart;
    return step;
  }

  // Gives null both for a step that shows nothing and for one whose display is of another type,
  // such as a hand pointer.
  static TextDisplay* DisplayOf(const TutorialStep* step) { return dynamic_cast<TextDisplay*>(step->GetTutorialDisplay()); }

  // Presses the display's button, as the player does, and lets the frame end.
  void PressThrough(const TutorialStep* step) {
    TextDisplay* display = DisplayOf(step);
    // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
    // checks.
    ASSERT_NE(display, nullptr) << step->name() << " shows nothing";
    display->dialogueButton->Click();
    w.Step();
  }

  TestWorld w;
};

TEST_F(TutorialSteps, AStepShowsItsBubbleWithItsTextWhenItStarts) {
  engine::Ref<TutorialStep> step;
  int begun = 0;
  OpenScreen("Screen", [&](engine::Transform* root) {
    step = AddStep(root, "Step", Tutorial("Intro"));
    // Added while the scene is being built, because the step shows itself at start and a later
    // listener would miss onBegin.
    step->onBegin.AddListener([&begun] { ++begun; });
  });
  ASSERT_TRUE(step->IsInitialized());
  TextDisplay* display = DisplayOf(step.Get());
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->textDialog->text(), "Hint for Intro");
  // With no displayContainer set, the display becomes a child of the step itself.
  EXPECT_EQ(display->transform()->parent(), step->transform());
  EXPECT_EQ(begun, 1);
  EXPECT_TRUE(TutorialManager::isShowing());
  EXPECT_EQ(TutorialManager::ActiveDisplay("Intro"), display);
}

TEST_F(TutorialSteps, PressingThroughCompletesSavesAndClosesTheDisplay) {
  engine::Ref<TutorialStep> step;
  int completed = 0;
  OpenScreen("Screen", [&](engine::Transform* root) {
    step = AddStep(root, "Step", Tutorial("Intro"));
    step->onComplete.AddListener([&completed] { ++completed; });
  });
  // Held through a Ref, which turns false once the object is destroyed, so it can be tested after
  // the press where a plain pointer would dangle.
  engine::Ref<TextDisplay> display = DisplayOf(step.Get());
  PressThrough(step.Get());
  EXPECT_TRUE(step->IsDone());
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(display);
  EXPECT_FALSE(TutorialManager::isShowing());
  EXPECT_EQ(engine::PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{"Intro":1}})");
}

TEST_F(TutorialSteps, DisplayShownInAContainerStaysWhereTheStepIs) {
  engine::Ref<TutorialStep> step;
  engine::Ref<engine::Transform> overlay;
  OpenScreen("Screen", [&](engine::Transform* root) {
    overlay = UiKit::CreateRect(root, "Overlay");
    step = AddStep(root, "Step", Tutorial("Intro"));
    step->GetComponent<engine::RectTransform>()->SetAnchoredPosition({120.f, -300.f});
    step->displayContainer = overlay;
  });
  TextDisplay* display = DisplayOf(step.Get());
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->transform()->parent(), overlay.Get());
  EXPECT_NEAR(display->transform()->position().x, step->transform()->position().x, 1e-3f);
  EXPECT_NEAR(display->transform()->position().y, step->transform()->position().y, 1e-3f);
}

TEST_F(TutorialSteps, RepeatTimesTwoShowsTwiceThenIsSeen) {
  const TutorialData twice = Tutorial("Twice", 2);
  // Visits 1 and 2 raise the count to 1 and then 2. On visit 3 the count has reached repeatTimes,
  // so the step is done from the start without having been initialized. Each visit registers its
  // own scene with a fresh step.
  for (int visit = 1; visit <= 3; ++visit) {
    SCOPED_TRACE(visit);
    engine::Ref<TutorialStep> step;
    OpenScreen("Visit" + std::to_string(visit), [&](engine::Transform* root) { step = AddStep(root, "Step", twice); });
    if (visit <= 2) {
      EXPECT_TRUE(step->IsInitialized());
      PressThrough(step.Get());
      EXPECT_FALSE(TutorialManager::isShowing());
    } else {
      EXPECT_FALSE(step->IsInitialized());
      EXPECT_TRUE(step->IsDone());
    }
  }
  EXPECT_EQ(engine::PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{"Twice":2}})");
}

TEST_F(TutorialSteps, AMissingPrerequisiteBlocksUntilItIsSeen) {
  auto firstAsset = std::make_shared<ScriptableTutorialData>("First", Tutorial("First"));
  TutorialData second = Tutorial("Second");
  second.requireTutorials = {firstAsset};

  // A later Init shows the blocked step once its prerequisite completes.
  engine::Ref<TutorialStep> blocked;
  OpenScreen("Screen", [&](engine::Transform* root) { blocked = AddStep(root, "Blocked", second); });
  EXPECT_FALSE(blocked->IsInitialized());
  EXPECT_FALSE(TutorialManager::isShowing());
  blocked->Init();
  EXPECT_FALSE(blocked->IsInitialized());

  // The prerequisite is completed through the manager, with no step of its own on the screen;
  // Blocked is then shown by a further Init.
  TutorialManager::CompleteTutorial(firstAsset->tutorialData);
  blocked->Init();
  EXPECT_TRUE(blocked->IsInitialized());
}

TEST_F(TutorialSteps, AChainedStepShowsOnceItsPrerequisiteCompletes) {
  auto firstAsset = std::make_shared<ScriptableTutorialData>("First", Tutorial("First"));
  TutorialData second = Tutorial("Second");
  second.requireTutorials = {firstAsset};
  engine::Ref<TutorialStep> a, b;
  OpenScreen("Screen", [&](engine::Transform* root) {
    a = AddStep(root, "A", Tutorial("Other"));
    // The asset's data replaces the step's own, so the step reports the id "First" rather than
    // "Other". The chain depends on it: completing "Other" would not meet Second's prerequisite.
    a->scriptableData = firstAsset;
    b = AddStep(root, "B", second, false);
    a->nextStep = b.Get();
  });
  ASSERT_TRUE(a->IsInitialized());
  EXPECT_EQ(a->GetData().id, "First");
  EXPECT_FALSE(b->IsInitialized());
  // The completion must be counted before the next step is asked to show, or Second would still
  // find its prerequisite unmet.
  PressThrough(a.Get());
  EXPECT_TRUE(b->IsInitialized());
  EXPECT_TRUE(TutorialManager::isShowing());
}

TEST_F(TutorialSteps, ChainingShowsTheNextStepAtOnceWithinTheSameFrame) {
  engine::Ref<TutorialStep> a, b;
  std::vector<std::string> journal;
  OpenScreen("Screen", [&](engine::Transform* root) {
    a = AddStep(root, "A", Tutorial("A"));
    b = AddStep(root, "B", Tutorial("B"), false);
    a->nextStep = b.Get();
    a->onComplete.AddListener([&journal] { journal.push_back("A complete"); });
    b->onBegin.AddListener([&journal] { journal.push_back("B begin"); });
  });
  // A bare click with no frame stepped after it, so what is checked before the next Step happened
  // inside the click.
  DisplayOf(a.Get())->dialogueButton->Click();
  EXPECT_EQ(journal, (std::vector<std::string>{"A complete", "B begin"}));
  EXPECT_TRUE(b->IsInitialized());
  // A's lock has to be free before B asks for it; chaining first and releasing later would log
  // this warning and leave B unshown.
  EXPECT_FALSE(w.Logged(engine::LogType::Warning, "A tutorial is already being shown"));
  w.Step();
  PressThrough(b.Get());
  EXPECT_EQ(engine::PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{"A":1,"B":1}})");
}

TEST_F(TutorialSteps, OnlyOneTutorialShowsAtATime) {
  engine::Ref<TutorialStep> a, b;
  OpenScreen("Screen", [&](engine::Transform* root) {
    // Both steps check on start. A gets the lock first and B is turned away, which leaves B
    // neither initialized nor done, so it can be tried again later.
    a = AddStep(root, "A", Tutorial("A"));
    b = AddStep(root, "B", Tutorial("B"));
  });
  EXPECT_TRUE(a->IsInitialized());
  EXPECT_FALSE(b->IsInitialized());
  EXPECT_FALSE(b->IsDone());
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "A tutorial is already being shown"));

  PressThrough(a.Get());
  EXPECT_FALSE(b->IsInitialized()) << "nothing chains B";
  b->Init();
  EXPECT_TRUE(b->IsInitialized());
}

TEST_F(TutorialSteps, ClosingTheScreenWhileItsBubbleShowsFreesTheLock) {
  engine::Ref<TutorialStep> first;
  OpenScreen("First", [&](engine::Transform* root) { first = AddStep(root, "Step", Tutorial("A")); });
  ASSERT_TRUE(TutorialManager::isShowing());

  engine::Ref<TutorialStep> next;
  // Loading the next screen destroys the first one with its step and bubble. The lock must be free
  // by the time the new step starts, or that step would be refused.
  OpenScreen("Next", [&](engine::Transform* root) { next = AddStep(root, "Step", Tutorial("B")); });
  EXPECT_FALSE(first);
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->IsInitialized());
  EXPECT_FALSE(TutorialManager::HasSeenTutorial("A", 1)) << "a closed bubble is not a completion";
}

TEST_F(TutorialSteps, AStepDestroyedWhileItsDisplayShowsElsewhereTakesTheDisplayAlong) {
  engine::Ref<TutorialStep> step;
  engine::Ref<engine::Transform> overlay;
  OpenScreen("Screen", [&](engine::Transform* root) {
    overlay = UiKit::CreateRect(root, "Overlay");
    step = AddStep(root, "Step", Tutorial("A"));
    // In the overlay the display is not a child of the step, so destroying the step's object does
    // not take it along through the hierarchy; it has to be removed explicitly when the step goes.
    step->displayContainer = overlay;
  });
  engine::Ref<TextDisplay> display = DisplayOf(step.Get());
  ASSERT_TRUE(display);
  engine::Destroy(step->gameObject());
  w.Step();
  EXPECT_FALSE(display);
  EXPECT_FALSE(TutorialManager::isShowing());
}

TEST_F(TutorialSteps, AnOldDisplayClosingDoesNotFreeAnotherTutorialsLock) {
  // A is completed by the game while its bubble still shows; B then takes the lock.
  TextDisplay* stale = nullptr;
  engine::Ref<TutorialStep> a, b;
  OpenScreen("Screen", [&](engine::Transform* root) {
    a = AddStep(root, "A", Tutorial("A"));
    b = AddStep(root, "B", Tutorial("B"), false);
  });
  stale = DisplayOf(a.Get());
  ASSERT_NE(stale, nullptr);
  // Keeps the old bubble alive past its completion; otherwise it could be gone before B takes the
  // lock.
  stale->destroyOnDone = false;
  TutorialManager::CompleteTutorial(a->GetData());
  b->Init();
  ASSERT_TRUE(b->IsInitialized());
  // The closing display belongs to A, while the lock is B's by now. A release that did not check
  // whose display is ending would let a third tutorial show over B.
  engine::Destroy(stale->gameObject());
  w.Step();
  EXPECT_TRUE(TutorialManager::isShowing());
  EXPECT_EQ(TutorialManager::ActiveDisplay("B"), b->GetTutorialDisplay());
}

TEST_F(TutorialSteps, CompletingAnAlreadyCountedTutorialStillFreesTheLockItsDisplayHolds) {
  // The game counts against one completion while the tutorial asks for two: nothing more is
  // counted, but the bubble on screen must not keep every later tutorial waiting.
  const TutorialData twice = Tutorial("Twice", 2);
  TutorialManager::CompleteTutorial(twice);
  engine::Ref<TutorialStep> step;
  OpenScreen("Screen", [&](engine::Transform* root) { step = AddStep(root, "Step", twice); });
  ASSERT_TRUE(step->IsInitialized());
  // The second argument replaces repeatTimes as the limit: the count is 1, which already meets a
  // limit of 1, so it stays at 1 while the lock is still given up.
  TutorialManager::CompleteTutorial(twice, 1);
  EXPECT_FALSE(TutorialManager::isShowing());
  EXPECT_EQ(*TutorialManager::data().finishedTutorials.Get("Twice"), 1);
}

TEST_F(TutorialSteps, CompleteStepAndClearDisplay) {
  engine::Ref<TutorialStep> shown, waiting;
  int shownCompletions = 0;
  OpenScreen("Screen", [&](engine::Transform* root) {
    shown = AddStep(root, "Shown", Tutorial("A"));
    waiting = AddStep(root, "Waiting", Tutorial("B"), false);
    shown->onComplete.AddListener([&shownCompletions] { ++shownCompletions; });
  });
  engine::Ref<TextDisplay> display = DisplayOf(shown.Get());

  w.ClearLogs();
  waiting->CompleteStepAndClearDisplay();
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "Step Waiting need to be initialized first before completing"));
  EXPECT_FALSE(waiting->IsDone());

  shown->CompleteStepAndClearDisplay();
  EXPECT_TRUE(shown->IsDone());
  EXPECT_EQ(shownCompletions, 1);
  EXPECT_TRUE(TutorialManager::HasSeenTutorial("A", 1));
  // Checked before the next frame: the lock is given up at once, while the display's destruction
  // is looked for after a step.
  EXPECT_FALSE(TutorialManager::isShowing());
  w.Step();
  EXPECT_FALSE(display);

  // Clears the error logged for Waiting above, which would otherwise be mistaken for one from this
  // call.
  w.ClearLogs();
  shown->CompleteStepAndClearDisplay();
  EXPECT_EQ(shownCompletions, 1) << "a done step does nothing";
  EXPECT_FALSE(w.Logged(engine::LogType::Error, "need to be initialized"));
}

TEST_F(TutorialSteps, ADoublePressCompletesOnce) {
  engine::Ref<TutorialStep> step;
  int completions = 0;
  OpenScreen("Screen", [&](engine::Transform* root) {
    // With 3 repeats the manager would accept a second completion, so the limit cannot hide a
    // double count; the second press itself has to be ignored.
    step = AddStep(root, "Step", Tutorial("A", 3));
    step->onComplete.AddListener([&completions] { ++completions; });
  });
  TextDisplay* display = DisplayOf(step.Get());
  display->dialogueButton->Click();
  display->dialogueButton->Click();
  w.Step();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(*TutorialManager::data().finishedTutorials.Get("A"), 1);
}

TEST_F(TutorialSteps, AHandPointerIsFinishedByTheGameWhenThePlayerDoesWhatItShows) {
  TutorialData pointAtItem = Tutorial("PickItem");
  pointAtItem.textDialog.clear();
  pointAtItem.displayObject = engine::Resources::Load<engine::Template>("Tutorial/HandPointer");
  engine::Ref<TutorialStep> step;
  OpenScreen("Screen", [&](engine::Transform* root) { step = AddStep(root, "ItemCell", pointAtItem); });
  ASSERT_TRUE(step->IsInitialized());
  engine::Ref<engine::GameObject> hand = w.Find("Screen/Canvas/ItemCell/HandPointer");
  ASSERT_TRUE(hand);
  EXPECT_FALSE(w.Find("Screen/Canvas/ItemCell/HandPointer/Speech")->activeSelf()) << "nothing to say, no bubble";
  // Completion comes from the step, with no press on the display: it is counted, the lock is freed
  // and the hand is removed.
  step->CompleteStepAndClearDisplay();
  w.Step();
  EXPECT_FALSE(hand);
  EXPECT_TRUE(TutorialManager::HasSeenTutorial("PickItem", 1));
  EXPECT_FALSE(TutorialManager::isShowing());
}

TEST_F(TutorialSteps, ASeenTutorialMarksItsStepDone) {
  TutorialManager::CompleteTutorial(Tutorial("A"));
  TutorialManager::CompleteTutorial(Tutorial("B"));
  engine::Ref<TutorialStep> keep, hide;
  OpenScreen("Screen", [&](engine::Transform* root) {
    keep = AddStep(root, "Keep", Tutorial("A"));
    hide = AddStep(root, "Hide", Tutorial("B"));
    // deactivateOnDone also applies to a step found done at start, so Hide disappears without
    // having shown anything; Keep has the default and stays active.
    hide->deactivateOnDone = true;
  });
  EXPECT_TRUE(keep->IsDone());
  EXPECT_TRUE(keep->gameObject()->activeSelf());
  EXPECT_TRUE(hide->IsDone());
  EXPECT_FALSE(hide->gameObject()->activeSelf());
  EXPECT_FALSE(TutorialManager::isShowing());
}

TEST_F(TutorialSteps, ABrokenDisplayNeverTakesTheLock) {
  // A template whose root is given no display component, so instantiating it works but there is
  // nothing to set up.
  w.world().resources().RegisterTemplate("Tutorial/NoDisplay", [](engine::Transform* parent) {
    return UiKit::CreateRect(parent, "NoDisplay")->gameObject();
  });
  TutorialData noTemplate = Tutorial("NoTemplate");
  noTemplate.displayObject = nullptr;
  TutorialData noDisplay = Tutorial("NoDisplay");
  noDisplay.displayObject = engine::Resources::Load<engine::Template>("Tutorial/NoDisplay");
  engine::Ref<TutorialStep> first, second, third;
  OpenScreen("Screen", [&](engine::Transform* root) {
    // The order matters: First and Second fail before Third asks, so Third can show only if
    // neither failure left the lock taken.
    first = AddStep(root, "First", noTemplate);
    second = AddStep(root, "Second", noDisplay);
    third = AddStep(root, "Third", Tutorial("Fine"));
  });
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "Step First has no display object for tutorial NoTemplate"));
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "NoDisplay's displayObject doesn't have ITutorialDisplay component"));
  EXPECT_FALSE(first->IsInitialized());
  EXPECT_FALSE(second->IsInitialized());
  EXPECT_TRUE(third->IsInitialized());
  EXPECT_EQ(w.Find("Screen/Canvas/Second/NoDisplay"), nullptr) << "the object without a display is destroyed";
}

class TutorialAssets : public TutorialSteps {
 protected:
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(w.packagePath() / "Tutorials");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a test loads it.
    std::ofstream(w.packagePath() / "Tutorials" / (name + ".json")) << text;
  }
};

TEST_F(TutorialAssets, AnAssetNamesItsDisplayAndPrerequisitesByName) {
  // No id and no saveOnDone are given here: the id falls back to the asset's name and saveOnDone
  // to false, as checked at the end.
  Write("Showroom_Intro", R"({"tutorialData":{"displayObject":"Tutorial/TextBubble","textDialog":"Welcome!"}})");
  Write("DressRoom_Tab", R"({"tutorialData":{"id":"DressTab","requireTutorials":["Showroom_Intro"],
      "displayObject":"Tutorial/HandPointer","repeatTimes":2,"textDialog":"Pick a dress","saveOnDone":true}})");
  auto tab = ScriptableTutorialData::Load("DressRoom_Tab");
  ASSERT_TRUE(tab);
  const TutorialData& data = tab->tutorialData;
  EXPECT_EQ(data.id, "DressTab");
  EXPECT_EQ(data.repeatTimes, 2);
  EXPECT_EQ(data.textDialog, "Pick a dress");
  EXPECT_TRUE(data.saveOnDone);
  ASSERT_TRUE(data.displayObject);
  EXPECT_EQ(data.displayObject->path(), "Tutorial/HandPointer");
  ASSERT_EQ(data.requireTutorials.size(), 1u);
  EXPECT_EQ(data.requireTutorials[0]->tutorialData.id, "Showroom_Intro");
  EXPECT_FALSE(data.requireTutorials[0]->tutorialData.saveOnDone);
  // Compares pointers, not contents: loading the same name again returns the object already held
  // by the prerequisite list.
  EXPECT_EQ(data.requireTutorials[0], ScriptableTutorialData::Load("Showroom_Intro")) << "assets are shared";
}

TEST_F(TutorialAssets, BadAssetsAreReportedAndNeverLoop) {
  Write("Broken", R"({"tutorialData":)");
  // The two require each other. Loading Ping loads Pong, which asks for Ping while it is still
  // being loaded; that link is dropped and logged. Ping keeps Pong as its prerequisite and Pong
  // ends with none.
  Write("Ping", R"({"tutorialData":{"requireTutorials":["Pong"]}})");
  Write("Pong", R"({"tutorialData":{"requireTutorials":["Ping"]}})");
  Write("Orphan", R"({"tutorialData":{"requireTutorials":["Ghost"],"displayObject":"Tutorial/Nowhere"}})");

  EXPECT_FALSE(ScriptableTutorialData::Load("Broken"));
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "Tutorials/Broken is not a JSON object"));
  EXPECT_FALSE(ScriptableTutorialData::Load("Missing"));
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "Tutorials/Missing does not exist"));

  auto ping = ScriptableTutorialData::Load("Ping");
  ASSERT_TRUE(ping);
  ASSERT_EQ(ping->tutorialData.requireTutorials.size(), 1u);
  EXPECT_TRUE(ping->tutorialData.requireTutorials[0]->tutorialData.requireTutorials.empty());
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "Tutorial Pong requires Ping, which requires it in turn"));

  // A prerequisite without an asset still blocks, under its name.
  auto orphan = ScriptableTutorialData::Load("Orphan");
  ASSERT_TRUE(orphan);
  // A display name that matches no template is logged and left null; the asset still loads.
  EXPECT_FALSE(orphan->tutorialData.displayObject);
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "Orphan's displayObject \"Tutorial/Nowhere\" is not a template"));
  ASSERT_EQ(orphan->tutorialData.requireTutorials.size(), 1u);
  EXPECT_EQ(orphan->tutorialData.requireTutorials[0]->tutorialData.id, "Ghost");
  TutorialData orphanData = orphan->tutorialData;
  EXPECT_FALSE(TutorialManager::CanShowTutorial(orphanData));
  TutorialData ghost;
  ghost.id = "Ghost";
  // Prerequisites are matched by id: completing a separate TutorialData called Ghost unblocks
  // Orphan, though it is not the object in Orphan's list.
  TutorialManager::CompleteTutorial(ghost);
  EXPECT_TRUE(TutorialManager::CanShowTutorial(orphanData));
}

}  // namespace
