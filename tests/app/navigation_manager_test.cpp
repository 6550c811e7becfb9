#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/debug.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "tests/app/navigation_harness.h"

namespace nav_test {
namespace {

using Zel::View::Controller;
using Zel::View::Manager;
using Zel::View::ManagerObject;
using State = Zel::View::ManagerObject::State;

// A world with three screens ("Main", "Other" main screens; "PopupA", "PopupB" popups),
// the title-less start: "Main" opened through the manager and fully shown.
class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    RegisterScreen(w.world(), "Main", journal, ScreenOptions::Main());
    RegisterScreen(w.world(), "Other", journal, ScreenOptions::Main());
    RegisterScreen(w.world(), "PopupA", journal);
    RegisterScreen(w.world(), "PopupB", journal);
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  // This member hides the free function of the same name, so the call inside must be qualified to
  // compile.
  bool StepUntil(const std::function<bool()>& done, int limit = 120) { return nav_test::StepUntil(w, done, limit); }
  // Looks at the whole journal, so a line written earlier ends the wait at once without a step.
  // Clear the journal before waiting for a second occurrence.
  bool StepUntilLine(const std::string& line, int limit = 120) {
    return StepUntil([&] { return journal.Has(line); }, limit);
  }
  // The clear drops Main's own OnActive and OnShown. A failed assertion here returns from the
  // helper only; the test body goes on.
  void OpenMain() {
    Manager::Load("Main");
    ASSERT_TRUE(StepUntilLine("Main.OnShown"));
    journal.Clear();
  }
  void OpenPopup(const std::string& name, std::any data = {}, Manager::Callback onShown = {},
                 Manager::Callback onHidden = {}) {
    Manager::Add(name, std::move(data), std::move(onShown), std::move(onHidden));
    ASSERT_TRUE(StepUntilLine(name + ".OnShown"));
  }
  // Close takes no name: the argument only says whose OnHidden to wait for, and must therefore be
  // the top popup. The extra frame gives the unload and the refocus below time to happen before
  // the caller checks them.
  void ClosePopup(const std::string& name) {
    Manager::Close();
    ASSERT_TRUE(StepUntilLine(name + ".OnHidden"));
    w.Step();
  }
  State ObjectState() { return Manager::Object()->GetState(); }

  TestWorld w{NavigationOptions()};
  Journal journal;
};

// The canvas order follows the depth in the stack, counted from zero: Main 0, PopupA 1, PopupB 2.
// Closing runs the same way back, and each close refocuses just the screen directly beneath.
TEST_F(Navigation, PopupsStackWithRisingCanvasOrdersAndShieldsAndRefocusWhatIsBelowWhenTheyClose) {
  OpenMain();
  ProbeController* main = ControllerOf("Main");
  EXPECT_EQ(main->Canvas()->sortingOrder, 0);
  EXPECT_EQ(main->Shield(), nullptr) << "a main screen has no shield";

  OpenPopup("PopupA");
  EXPECT_EQ(Manager::stackCount(), 2);
  ProbeController* a = ControllerOf("PopupA");
  EXPECT_EQ(a->Canvas()->sortingOrder, 1);
  ASSERT_NE(a->Shield(), nullptr);
  EXPECT_EQ(a->Shield()->transform()->GetSiblingIndex(), 0) << "drawn behind the popup's content";
  EXPECT_EQ(a->Shield()->GetComponent<engine::Image>()->color.a, Manager::ShieldColor().a);
  EXPECT_EQ(a->Canvas()->worldCamera(), Manager::Object()->UICamera());

  OpenPopup("PopupB");
  EXPECT_EQ(Manager::stackCount(), 3);
  EXPECT_EQ(ControllerOf("PopupB")->Canvas()->sortingOrder, 2);
  EXPECT_EQ(Manager::TopController(), ControllerOf("PopupB"));

  ClosePopup("PopupB");
  EXPECT_TRUE(journal.Has("PopupA.OnReFocus"));
  // The journal has not been cleared since Main was opened, so this covers the whole time both
  // popups were up.
  EXPECT_FALSE(journal.Has("Main.OnReFocus"));
  EXPECT_FALSE(engine::World::Get().GetSceneByName("PopupB").isLoaded());
  ClosePopup("PopupA");
  EXPECT_TRUE(journal.Has("Main.OnReFocus"));
  EXPECT_EQ(Manager::stackCount(), 1);
  EXPECT_EQ(ObjectState(), State::SHIELD_OFF);
}

// No frame passes between the two requests, so both are pending together and each payload has to
// find its own scene.
TEST_F(Navigation, PayloadsOfTwoAddsInARowReachTheirPopupsInOrder) {
  OpenMain();
  Manager::Add("PopupA", std::string("first"));
  Manager::Add("PopupB", std::string("second"));
  ASSERT_TRUE(StepUntil([&] { return journal.Has("PopupA.OnShown") && journal.Has("PopupB.OnShown"); }));
  EXPECT_TRUE(journal.Has("PopupA.OnActive(first)"));
  EXPECT_TRUE(journal.Has("PopupB.OnActive(second)"));
  EXPECT_EQ(ControllerOf("PopupB")->Canvas()->sortingOrder, 2);
}

TEST_F(Navigation, RecordsGoToTheScenesTheyWereRequestedFor) {
  RegisterBareScene(w.world(), "Decor");
  OpenMain();
  // A scene without a controller drops its own record and leaves the next one alone.
  Manager::Add("Decor", std::string("for the decor"));
  // Were Decor's record still waiting, PopupA would be handed "for the decor" instead of its own
  // text.
  Manager::Add("PopupA", std::string("for A"));
  ASSERT_TRUE(StepUntilLine("PopupA.OnShown"));
  EXPECT_TRUE(journal.Has("PopupA.OnActive(for A)"));
  EXPECT_EQ(Manager::stackCount(), 3) << "the bare scene still counts for the depth";
  // Main is 0, the bare scene takes 1 although it has no canvas to sort, and PopupA lands on 2.
  EXPECT_EQ(ControllerOf("PopupA")->Canvas()->sortingOrder, 2);

  // A second accepted Load replaces the first one's record.
  Manager::Load("Other", std::string("stale"));
  // One frame lets the first request get under way. Other has not been entered yet, so the second
  // request can still change the payload it will receive.
  w.Step();
  Manager::Load("Other", std::string("fresh"));
  ASSERT_TRUE(StepUntilLine("Other.OnShown"));
  EXPECT_TRUE(journal.Has("Other.OnActive(fresh)"));
  // With the check above this proves that Other was entered once, with the fresh payload, and that
  // the stale one was not delivered as well.
  EXPECT_EQ(journal.Count("Other.OnActive(fresh)") + journal.Count("Other.OnActive(stale)"), 1);

  // Nothing is left queued to shift a later screen's payload.
  journal.Clear();
  // Opened without data on purpose: a leftover record would show up here as a payload other than
  // null.
  OpenPopup("PopupB");
  EXPECT_TRUE(journal.Has("PopupB.OnActive(null)"));
}

// The screen below is switched off only when the cover is fully shown, and switched on again
// inside Close itself, so the sliding cover has something behind it in both directions.
TEST_F(Navigation, AFullScreenPopupDeactivatesTheScreenBelowOnceShownAndCloseBringsItBackBeforeTheHide) {
  RegisterScreen(w.world(), "Cover", journal, ScreenOptions().FullScreen());
  OpenMain();
  // Keeps the object itself, since the checks go on while it is inactive.
  engine::GameObject* main = ControllerOf("Main")->gameObject();
  Manager::Add("Cover");
  ASSERT_TRUE(StepUntil([&] { return journal.Has("Cover.OnActive(null)"); }));
  EXPECT_TRUE(main->activeSelf()) << "still showing while the cover slides in";
  ASSERT_TRUE(StepUntilLine("Cover.OnShown"));
  EXPECT_FALSE(main->activeSelf());

  Manager::Close();
  EXPECT_TRUE(main->activeSelf()) << "back at once, before the hide animation starts";
  // No frame has been stepped since Close, so the hide is still waiting for its start and the
  // check above concerns the call alone.
  EXPECT_FALSE(ControllerOf("Cover")->Animation->isPlaying());
  ASSERT_TRUE(StepUntilLine("Cover.OnHidden"));
  EXPECT_TRUE(main->activeSelf());
}

// The frame that arms an animation counts as the first one, hence the "- 1" in both expectations.
// With a wait of 4, as the test's name has it, an animation armed in frame 10 starts in frame 13.
TEST_F(Navigation, ShowAndHideStartOnTheFourthCountedFrameAndTheLastFrameAppliesProgressOne) {
  OpenMain();
  Manager::Add("PopupA");
  w.Step();  // the scene loads and its animation is armed in this frame
  const int64_t armed = journal.FrameOf("PopupA.OnActive(null)");
  ASSERT_GE(armed, 0);
  // The controller holds the animation by its base type. RegisterScreen attaches a
  // SceneDefaultAnimation, which makes the downcast valid.
  auto* animation = static_cast<Zel::View::SceneDefaultAnimation*>(ControllerOf("PopupA")->Animation.Get());
  auto* panel = animation->gameObject()->GetComponent<engine::RectTransform>();
  // Read from the live canvas, because the slide distance is the canvas width and not a fixed
  // number.
  const float width = ControllerOf("PopupA")->Canvas()->GetComponent<engine::RectTransform>()->rect().width;
  EXPECT_EQ(panel->anchoredPosition().x, width) << "hidden one canvas width to the right before it is drawn";

  int64_t started = -1;
  float lastX = panel->anchoredPosition().x;
  float xBeforeEnd = -1.f;
  // The frame bound ends the loop if the popup is not shown; the assertion after it then reports
  // that.
  while (!journal.Has("PopupA.OnShown") && engine::Time::frameCount() < armed + 60) {
    if (started < 0 && animation->isPlaying()) started = engine::Time::frameCount();
    // Remembers the position from before the coming step. When the loop ends, lastX belongs to the
    // frame that logged OnShown and xBeforeEnd to the one before it.
    xBeforeEnd = lastX;
    w.Step();
    lastX = panel->anchoredPosition().x;
  }
  EXPECT_EQ(started, armed + Zel::View::SceneAnimation::WAIT_ANIM_FRAME - 1);
  ASSERT_TRUE(journal.Has("PopupA.OnShown"));
  EXPECT_EQ(panel->anchoredPosition().x, 0.f) << "the end frame applies progress 1 exactly";
  // If the end were reported a frame late, the panel would already have stood at 0 before the last
  // step and this would fail.
  EXPECT_NE(xBeforeEnd, 0.f) << "and reports the end in that same frame";
  EXPECT_EQ(panel->anchoredPosition().y, 0.f);

  Manager::Close();
  // Close is called between two steps, so the first frame the hide can count is the next one. At
  // frame 40 that is 41, and a wait of 4 gives a start in 44.
  const int64_t closed = engine::Time::frameCount() + 1;
  started = -1;
  while (!journal.Has("PopupA.OnHidden") && engine::Time::frameCount() < closed + 60) {
    w.Step();
    if (started < 0 && animation->isPlaying()) started = engine::Time::frameCount();
  }
  EXPECT_EQ(started, closed + Zel::View::SceneAnimation::WAIT_ANIM_FRAME - 1);
  EXPECT_EQ(panel->anchoredPosition().x, width) << "the hide ends one width to the right";
}

TEST_F(Navigation, TheBackKeyReachesOnlyTheTopScreenAndOnlyWhenNothingIsMoving) {
  // One press and one frame, so calling this in a loop offers the key in every frame of a
  // transition.
  auto pressBack = [&] {
    w.input().PressBack();
    w.Step();
  };
  pressBack();
  EXPECT_TRUE(journal.lines.empty()) << "an empty stack takes no back key";

  Manager::Load("Main");
  for (int i = 0; i < 30 && !journal.Has("Main.OnShown"); ++i) pressBack();  // fading out and in
  ASSERT_TRUE(journal.Has("Main.OnShown"));
  // The frame a fade ends the key counts again.
  auto notBefore = [&](const std::string& key, const std::string& end) {
    // FrameOf returns -1 for a line that is not there, so a key that was not delivered passes. One
    // delivered in the very frame of the end passes too: with the end in frame 12, a key in 12 is
    // fine and one in 11 is not. Only the first key line is looked at, which is the earliest.
    return journal.FrameOf(key) < 0 || journal.FrameOf(key) >= journal.FrameOf(end);
  };
  EXPECT_TRUE(notBefore("Main.OnKeyBack", "Main.OnShown"));
  w.Step();
  journal.Clear();

  Manager::Add("PopupA");
  for (int i = 0; i < 40 && !journal.Has("PopupA.OnShown"); ++i) pressBack();  // loading and showing
  ASSERT_TRUE(journal.Has("PopupA.OnShown"));
  EXPECT_TRUE(notBefore("PopupA.OnKeyBack", "PopupA.OnShown"));
  EXPECT_FALSE(journal.Has("Main.OnKeyBack"));
  w.Step();
  journal.Clear();

  pressBack();
  EXPECT_TRUE(journal.Has("PopupA.OnKeyBack"));
  EXPECT_FALSE(journal.Has("Main.OnKeyBack"));
  // Drops the line of the press that was accepted, so the zero count below speaks only of presses
  // made during the hide. That hide was started by the accepted press: nothing in this test calls
  // Close.
  journal.Clear();
  for (int i = 0; i < 40 && !journal.Has("PopupA.OnHidden"); ++i) pressBack();  // hiding
  ASSERT_TRUE(journal.Has("PopupA.OnHidden"));
  EXPECT_EQ(journal.Count("PopupA.OnKeyBack"), 0);
  EXPECT_TRUE(notBefore("Main.OnKeyBack", "PopupA.OnHidden"));
  w.Step();

  pressBack();
  EXPECT_TRUE(journal.Has("Main.OnKeyBack"));
}

TEST_F(Navigation, TheLoadingSceneBlocksTheBackKeyKeepsOrder98AndSurvivesMainScreenLoads) {
  RegisterScreen(w.world(), "Loading", journal, ScreenOptions::Main());
  // Without a loading scene name there is nothing to show: the call logs an error and leaves the
  // loading state off.
  Manager::LoadingAnimation(true);
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "Loading Controller has not been set"));
  EXPECT_FALSE(Manager::LoadingActive());

  Manager::SetLoadingSceneName("Loading");
  // The loading scene comes in with the next frame, before a main screen exists.
  w.Step();
  ProbeController* loading = ControllerOf("Loading");
  ASSERT_NE(loading, nullptr);
  EXPECT_FALSE(loading->gameObject()->activeSelf()) << "hidden until asked for";
  OpenMain();
  EXPECT_EQ(Manager::stackCount(), 1) << "the loading scene is not a screen of the stack";

  Manager::LoadingAnimation(true);
  // Showing the loading scene counts as an active shield, and this is what keeps the back key from
  // Main in the next frame.
  EXPECT_TRUE(Manager::IsActiveShield());
  w.input().PressBack();
  w.Step();
  EXPECT_FALSE(journal.Has("Main.OnKeyBack"));
  Manager::LoadingAnimation(false);
  w.input().PressBack();
  w.Step();
  EXPECT_TRUE(journal.Has("Main.OnKeyBack"));

  Manager::Load("Other");
  ASSERT_TRUE(StepUntilLine("Other.OnShown"));
  // Looked up again, because a loading screen lost in the load would leave the old pointer
  // dangling.
  loading = ControllerOf("Loading");
  ASSERT_NE(loading, nullptr) << "kept across the single-mode load";
  EXPECT_EQ(loading->Canvas()->sortingOrder, 98);
  Manager::LoadingAnimation(true);
  EXPECT_TRUE(loading->gameObject()->activeSelf());
}

// A main screen load drops popups without their hide: they write no OnHidden, and the callback
// given for it does not run.
TEST_F(Navigation, LoadWithPopupsOpenUnloadsThemAndOnlyTheMainScreenIsHidden) {
  OpenMain();
  bool popupCallback = false;
  // The lambda is the fourth argument, the one for the end of the hide; payload and shown callback
  // stay empty.
  OpenPopup("PopupA", {}, {}, [&] { popupCallback = true; });
  OpenPopup("PopupB");
  journal.Clear();
  Manager::Load("Other");
  ASSERT_TRUE(StepUntilLine("Other.OnShown"));
  // Comparing the complete list also proves the absences: no OnHidden from either popup and no
  // OnReFocus on Main.
  EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Main.OnHidden", "Other.OnActive(null)", "Other.OnShown"}));
  EXPECT_FALSE(popupCallback);
  EXPECT_FALSE(engine::World::Get().GetSceneByName("PopupA").isLoaded());
  EXPECT_EQ(Manager::stackCount(), 1);
  EXPECT_EQ(Manager::MainController(), ControllerOf("Other"));
}

TEST_F(Navigation, LoadDuringAFadeInIsRefusedWithAWarning) {
  Manager::Load("Main");
  // At this point Main is loaded but its OnShown is still to come, which is the window in which a
  // load is refused.
  ASSERT_TRUE(StepUntil([&] { return ObjectState() == State::SHIELD_FADE_IN; }));
  Manager::Load("Other");
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "Scene is fading in/out, this load will be ignored"));
  ASSERT_TRUE(StepUntilLine("Main.OnShown"));
  // Long enough for a load that was merely postponed to reach Other's OnActive.
  w.Step(30);
  EXPECT_FALSE(journal.Has("Other.OnActive(null)"));
  EXPECT_EQ(ObjectState(), State::SHIELD_OFF);
}

TEST_F(Navigation, ALoadFromANewMainScreensOnActiveTakesEffectAfterItsFadeIn) {
  // The handler calls Load from inside OnActive, ahead of the fade-in. Unlike a load requested
  // during the fade-in, this one is kept until Redirect has been shown.
  RegisterScreen(w.world(), "Redirect", journal,
                 ScreenOptions::Main().OnActive([](const std::any&) { Manager::Load("Other", std::string("onwards")); }));
  Manager::Load("Redirect");
  ASSERT_TRUE(StepUntilLine("Other.OnShown"));
  EXPECT_TRUE(journal.Has("Redirect.OnShown"));
  EXPECT_LT(journal.FrameOf("Redirect.OnShown"), journal.FrameOf("Redirect.OnHidden"));
  EXPECT_TRUE(journal.Has("Other.OnActive(onwards)"));
  EXPECT_EQ(ObjectState(), State::SHIELD_OFF);
}

TEST_F(Navigation, AMainScreenLoadedBeforeTheManagerStartedIsTheBottomOfTheStack) {
  // Goes past the Manager, so its stack stays empty until the first Add makes it take Main in as
  // the bottom screen. From then on the counts match a Main opened through the Manager: two
  // screens, popup on order 1.
  engine::SceneManager::LoadScene("Main");
  w.Step();
  ASSERT_NE(ControllerOf("Main"), nullptr);
  EXPECT_EQ(Manager::stackCount(), 0);

  Manager::Add("PopupA");  // the first use starts the manager
  ASSERT_TRUE(StepUntilLine("PopupA.OnShown"));
  EXPECT_EQ(Manager::MainController(), ControllerOf("Main"));
  EXPECT_EQ(Manager::stackCount(), 2);
  ProbeController* popup = ControllerOf("PopupA");
  EXPECT_EQ(popup->Canvas()->sortingOrder, 1);
  EXPECT_NE(popup->Shield(), nullptr);
  EXPECT_EQ(ObjectState(), State::SHIELD_OFF) << "a popup never fades the screen to black";
  ClosePopup("PopupA");
  EXPECT_TRUE(journal.Has("Main.OnReFocus"));
}

// PopupB becomes the top while PopupA is still hiding. When that hide ends, the scene to unload is
// the one that was closed, not whichever is on top by then.
TEST_F(Navigation, APopupAddedWhileAnotherHidesIsNotTheOneUnloaded) {
  OpenMain();
  OpenPopup("PopupA");
  Manager::Close();
  // Two frames are fewer than the hide needs, so PopupA is still on its way out when PopupB is
  // requested.
  w.Step(2);
  Manager::Add("PopupB");
  ASSERT_TRUE(StepUntil([&] { return journal.Has("PopupA.OnHidden") && journal.Has("PopupB.OnShown"); }));
  w.Step(2);
  EXPECT_FALSE(engine::World::Get().GetSceneByName("PopupA").isLoaded());
  EXPECT_TRUE(engine::World::Get().GetSceneByName("PopupB").isLoaded());
  EXPECT_EQ(Manager::TopController(), ControllerOf("PopupB"));
  EXPECT_EQ(Manager::stackCount(), 2);
  EXPECT_FALSE(journal.Has("PopupB.OnReFocus"));
}

// Both refusals leave the stack as it was. The first is about the last remaining screen, the
// second about a top scene that has no controller to hide.
TEST_F(Navigation, CloseWithNothingToCloseWarnsAndChangesNothing) {
  RegisterBareScene(w.world(), "Decor");
  OpenMain();
  Manager::Close();
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "only the main screen is open"));
  w.Step(10);
  EXPECT_FALSE(journal.Has("Main.OnHidden"));
  EXPECT_TRUE(engine::World::Get().GetSceneByName("Main").isLoaded());
  EXPECT_EQ(ObjectState(), State::SHIELD_OFF);

  Manager::Add("Decor");
  w.Step(2);
  Manager::Close();
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "no screen controller"));
  EXPECT_EQ(Manager::stackCount(), 2);
}

TEST_F(Navigation, AFadeOfZeroLengthIsInstantBothWays) {
  OpenMain();
  Manager::SetSceneFadeDuration(0.f);
  Manager::Load("Other");
  // This single frame holds the entire change: Main hides, Other loads, enters and is shown.
  w.Step();
  EXPECT_TRUE(journal.Has("Main.OnHidden"));
  EXPECT_TRUE(journal.Has("Other.OnShown")) << "shown in the frame its scene loaded";
  EXPECT_EQ(ObjectState(), State::SHIELD_OFF);
  EXPECT_FALSE(Manager::Object()->Active());
}

TEST_F(Navigation, UnknownScenesAreRefusedWithAnErrorAndLeaveNoShieldBehind) {
  OpenMain();
  Manager::Add("Nowhere");
  Manager::Load("Nowhere");
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "Nowhere"));
  // A load that had started despite the error would have faded Main out and left its OnHidden line
  // within these frames.
  w.Step(30);
  EXPECT_EQ(ObjectState(), State::SHIELD_OFF);
  EXPECT_FALSE(Manager::IsActiveShield());
  EXPECT_FALSE(journal.Has("Main.OnHidden"));
}

// Counters are used instead of flags, and the test runs on for thirty frames after the screen is
// shown, so that a second entry or a second ready call would be seen.
TEST_F(Navigation, APreloadEntersItsSceneOnceWithItsData) {
  OpenMain();
  int ready = 0;
  Manager::LoadSceneAsync("Other", std::string("preloaded"), [&] { ++ready; }, nullptr, 0);
  Manager::LoadSceneAsync("PopupA", {}, nullptr, nullptr, 0);  // dropped: one preload at a time
  ASSERT_TRUE(StepUntilLine("Other.OnShown"));
  w.Step(30);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(journal.Count("Other.OnActive(preloaded)"), 1);
  EXPECT_FALSE(journal.Has("PopupA.OnActive(null)"));
  EXPECT_EQ(ObjectState(), State::SHIELD_OFF);
}

TEST_F(Navigation, APreloadWhoseFadeOutEndsFirstStillEntersOnce) {
  OpenMain();
  Manager::SetSceneFadeDuration(0.f);  // the fade-out ends before the scene can activate
  Manager::LoadSceneAsync("Other", std::string("once"), nullptr, nullptr, 0);
  ASSERT_TRUE(StepUntilLine("Other.OnShown"));
  w.Step(30);
  EXPECT_EQ(journal.Count("Other.OnActive(once)"), 1);
  // A second entry would find the record already used up and arrive with null, so that line is
  // counted as well.
  EXPECT_EQ(journal.Count("Other.OnActive(null)"), 0);
  EXPECT_EQ(Manager::stackCount(), 1);
}

TEST_F(Navigation, AMainScreenWithItsOwnCameraTurnsTheBackgroundCameraOffUntilItGoes) {
  // Built by hand because RegisterScreen offers no way to give the controller a camera. The camera
  // is a child of the scene's root and so disappears with the scene.
  w.world().RegisterScene("Stage", [this](engine::Scene) {
    engine::GameObject* root = engine::GameObject::Create("Root");
    auto* controller = root->AddComponent<ProbeController>();
    controller->sceneName = "Stage";
    controller->journal = &journal;
    controller->SetCamera(engine::GameObject::Create("StageCamera", root->transform())->AddComponent<engine::Camera>());
  });
  OpenMain();
  // Belongs to the Manager's own object, so the pointer is kept across both loads.
  engine::Camera* background = Manager::Object()->BgCamera();
  EXPECT_TRUE(background->isEnabled());
  Manager::Load("Stage");
  ASSERT_TRUE(StepUntilLine("Stage.OnShown"));
  EXPECT_FALSE(background->isEnabled());
  EXPECT_NE(ControllerOf("Stage")->Camera()->gameObject()->GetComponent<Zel::View::CameraDestroyer>(), nullptr);
  Manager::Load("Main");
  ASSERT_TRUE(StepUntilLine("Main.OnShown"));
  EXPECT_TRUE(background->isEnabled()) << "back on when the stage's camera went with its scene";
}

TEST_F(Navigation, AnimationsRunOnRealTimeWhateverTheTimeScale) {
  OpenMain();
  engine::Time::SetTimeScale(0.f);
  Manager::Add("PopupA");
  // An expectation and not an assertion, so that the time scale is put back even when the popup
  // does not appear.
  EXPECT_TRUE(StepUntilLine("PopupA.OnShown", 40));
  engine::Time::SetTimeScale(1.f);
}

TEST(NavigationObject, TheDragThresholdFollowsTheScreenDensityButNeverBecomesGarbage) {
  struct Case {
    float dpi;
    int expected;
  };
  for (Case c : {Case{160.f, 10}, Case{480.f, 30}, Case{80.f, 10}, Case{std::numeric_limits<float>::infinity(), 10},
                 Case{std::numeric_limits<float>::quiet_NaN(), 10}, Case{3.0e38f, 10}}) {
    engine::Debug::SetConsoleEnabled(false);
    TestWorld w(NavigationOptions());
    engine::Screen::SetDpi(c.dpi);
    Manager::EnsureStarted();
    w.Step(3);
    ASSERT_NE(engine::EventSystem::current(), nullptr);
    EXPECT_EQ(engine::EventSystem::current()->pixelDragThreshold, c.expected) << "dpi " << c.dpi;
    engine::Debug::SetConsoleEnabled(true);
  }
}

}  // namespace
}  // namespace nav_test
