/*
 * Checks the debug switch and the components that react to it, along with a platform check and the
 * error dialog. DebugManager holds one on/off value and raises an event when it is written; some
 * components read it once, while others stay subscribed. What counts as debug depends on that
 * value and on whether the build is a development build, so the table tests run through
 * combinations of the two. Objects meant to outlive a scene start as children here, which makes
 * their move to the persistent scene visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/diagnostics/debug_manager.h"
#include "app/diagnostics/debug_mode_toggle.h"
#include "app/diagnostics/debug_switch_active.h"
#include "app/diagnostics/diagnostics.h"
#include "app/diagnostics/error_dialog.h"
#include "app/diagnostics/platform_check_switch_active.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "tests/support/test_world.h"

namespace {

TEST(DebugMode, CheckDebugFlagFollowsTheBuildAndTheSwitch) {
  struct Case {
    DebugModeFlag flag;
    bool devBuild;
    bool debugMode;
    bool expected;
  };
  using F = DebugModeFlag;
  // Release and DevBuild look only at the build, and DebugMode only at the switch.
  // DebugMode_DevBuild needs both: a development build with the switch off gives false. The
  // unnamed value 5 is satisfied by either of its parts: it holds in a release build with the
  // switch off, and in a development build once the switch is on.
  const Case cases[] = {
      {F::NotSet, false, false, false},   {F::NotSet, false, true, false},
      {F::NotSet, true, false, false},    {F::NotSet, true, true, false},
      {F::Release, false, false, true},   {F::Release, false, true, true},
      {F::Release, true, false, false},   {F::Release, true, true, false},
      {F::DevBuild, false, false, false}, {F::DevBuild, false, true, false},
      {F::DevBuild, true, false, true},   {F::DevBuild, true, true, true},
      {F::Always, false, false, true},    {F::Always, false, true, true},
      {F::Always, true, false, true},     {F::Always, true, true, true},
      {F::DebugMode, false, false, false}, {F::DebugMode, false, true, true},
      {F::DebugMode, true, false, false}, {F::DebugMode, true, true, true},
      {F::DebugMode_DevBuild, false, false, false}, {F::DebugMode_DevBuild, false, true, false},
      {F::DebugMode_DevBuild, true, false, false},  {F::DebugMode_DevBuild, true, true, true},
      // Combinations no name covers: Release | DebugMode and Always | DebugMode.
      {static_cast<F>(5), false, false, true}, {static_cast<F>(5), true, false, false},
      {static_cast<F>(5), true, true, true},   {static_cast<F>(7), true, false, true},
  };
  // One world serves the whole table, because each row sets both the build and the switch before
  // it checks.
  TestWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag " << static_cast<int>(c.flag) << (c.devBuild ? " dev" : " release")
                                    << (c.debugMode ? " switch on" : " switch off"));
    engine::Debug::SetDebugBuild(c.devBuild);
    DebugManager::SetDebugModeActive(c.debugMode);
    EXPECT_EQ(DebugManager::CheckDebugFlag(c.flag), c.expected);
    // IsDebugMode is stricter than the DebugMode flag. In a release build with the switch on, the
    // flag passes but IsDebugMode is false.
    EXPECT_EQ(DebugManager::IsDebugMode(), c.devBuild && c.debugMode);
  }
}

TEST(DebugMode, TheSwitchStartsOffInEveryLaunchAndEveryWriteRaisesTheEvent) {
  TestWorld w;
  // Turned on first, so that finding it off after the restart proves a reset and not just an
  // untouched default.
  DebugManager::SetDebugModeActive(true);
  w.Restart();
  EXPECT_FALSE(DebugManager::DebugModeActive());

  std::vector<bool> heard;
  engine::Subscription subscription = DebugManager::onDebugModeChange().Subscribe([&](bool v) { heard.push_back(v); });
  DebugManager::SetDebugModeActive(false);
  DebugManager::SetDebugModeActive(true);
  DebugManager::SetDebugModeActive(true);
  // The event follows writes, not changes: the second true is heard although the value was already
  // true. Listeners must cope with being told the same value again.
  EXPECT_EQ(heard, (std::vector<bool>{false, true, true}));
}

TEST(DebugMode, TheManagerKeepsOneObjectAcrossSceneLoads) {
  TestWorld w;
  RegisterDiagnostics(w.world());
  w.world().RegisterScene("A", [](engine::Scene) {
    // The manager starts below a holder, so it has to leave its parent to outlive the scene.
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    engine::GameObject::Create("Debug", holder->transform())->AddComponent<DebugManager>();
  });
  w.world().RegisterScene("B", [](engine::Scene) {});
  w.world().LoadScene("A", engine::LoadSceneMode::Single);
  w.Step();
  DebugManager* first = DebugManager::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform()->parent(), nullptr);  // moved to the root to survive loads
  // A Ref turns false once its object is destroyed, so it can be tested after the load. The raw
  // pointer alone would not show whether the object is still alive.
  engine::Ref<DebugManager> kept(first);

  // A second manager is made from the template while the first exists. After the load only the
  // first may be left, and it must still be the registered instance.
  engine::GameObject* copy = engine::Instantiate(engine::Resources::Load<engine::Template>(DebugManager::kTemplate));
  engine::Ref<engine::GameObject> copyRef(copy);
  w.world().LoadScene("B", engine::LoadSceneMode::Single);
  w.Step(2);
  EXPECT_FALSE(copyRef);
  EXPECT_TRUE(kept);
  EXPECT_EQ(DebugManager::instance(), kept.Get());
}

TEST(DebugMode, DebugSwitchActiveShowsByBuildOrByTheSwitch) {
  struct Case {
    int mode;  // 1 is no named mode and behaves as ShowOnlyInDebugMode
    bool devBuild;
    bool debugMode;
    bool visible;
  };
  const Case cases[] = {
      {0, true, false, false}, {0, true, true, true},  {0, false, true, false}, {0, false, false, false},
      {1, true, false, false}, {1, true, true, true},  {1, false, true, false}, {1, false, false, false},
      {2, true, false, true},  {2, true, true, true},  {2, false, true, false}, {2, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.devBuild ? " dev" : " release")
                                    << (c.debugMode ? " switch on" : " switch off"));
    TestWorld w;
    engine::Debug::SetDebugBuild(c.devBuild);
    DebugManager::SetDebugModeActive(c.debugMode);
    engine::GameObject* object = engine::GameObject::Create("Cheats");
    // The object is inactive while the component is added, so the mode is set before the component
    // wakes. On an active object the check runs inside AddComponent, too early to see the chosen
    // mode.
    object->SetActive(false);
    object->AddComponent<DebugSwitchActive>()->mode = static_cast<DebugSwitchActive::Modes>(c.mode);
    object->SetActive(true);
    // Read without stepping a frame: the switch acts during SetActive. Modes 0 and 1 need a
    // development build and the switch on, while mode 2 needs only the development build.
    EXPECT_EQ(object->activeSelf(), c.visible);
  }
}

TEST(DebugMode, AListeningSwitchFollowsLaterChangesEvenWhileHiddenAndStopsWhenDestroyed) {
  TestWorld w;
  engine::GameObject* object = engine::GameObject::Create("Cheats");
  object->SetActive(false);
  auto* listening = object->AddComponent<DebugSwitchActive>();
  // Set while the object is inactive, for the same reason: the component decides whether to listen
  // when it wakes.
  listening->listenToDebugModeChange = true;
  object->SetActive(true);
  // The component has just hidden its own object and must stay subscribed all the same. If it
  // stopped listening when disabled, it could never show the object again.
  EXPECT_FALSE(object->activeSelf());

  engine::GameObject* deaf = engine::GameObject::Create("Deaf");
  deaf->AddComponent<DebugSwitchActive>();
  // Without listenToDebugModeChange the switch is read once, so this object stays hidden when
  // debug mode comes on later.
  EXPECT_FALSE(deaf->activeSelf());

  DebugManager::SetDebugModeActive(true);
  EXPECT_TRUE(object->activeSelf());
  EXPECT_FALSE(deaf->activeSelf());
  DebugManager::SetDebugModeActive(false);
  EXPECT_FALSE(object->activeSelf());

  engine::Destroy(object);
  // Destroy takes effect as the frame runs, so the subscription is checked only after a step.
  w.Step();
  DebugManager::SetDebugModeActive(true);
  // No listener may be left behind, or a later write would call into a destroyed component.
  EXPECT_EQ(DebugManager::onDebugModeChange().ListenerCount(), 0u);
}

TEST(DebugMode, DebugModeToggleBindsItsButtonOrToggleWhenItStarts) {
  TestWorld w;
  // The switch is on before the components start, so the toggle must move to match it. If it were
  // off, a toggle that did nothing could pass.
  DebugManager::SetDebugModeActive(true);

  engine::GameObject* toggleObject = engine::GameObject::Create("Toggle");
  auto* toggle = toggleObject->AddComponent<engine::Toggle>();
  std::vector<bool> toggleEvents;
  // Subscribed before the first frame, so an event raised while the toggle is being matched would
  // be caught.
  engine::Subscription toggleHeard = toggle->onValueChanged.Subscribe([&](bool v) { toggleEvents.push_back(v); });
  toggleObject->AddComponent<DebugModeToggle>()->uiType = DebugModeToggle::InteractType::Toggle;

  engine::GameObject* buttonObject = engine::GameObject::Create("Button");
  auto* button = buttonObject->AddComponent<engine::Button>();
  // No uiType is set, so this also checks that the default binds to a button.
  buttonObject->AddComponent<DebugModeToggle>();

  engine::GameObject* manualObject = engine::GameObject::Create("Manual");
  auto* manualButton = manualObject->AddComponent<engine::Button>();
  auto* manual = manualObject->AddComponent<DebugModeToggle>();
  manual->uiType = DebugModeToggle::InteractType::Manual;
  // Nothing is bound until this frame. That is why uiType can be set after AddComponent, although
  // these objects are active.
  w.Step();

  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(toggleEvents.empty());  // mirrored without raising the toggle's event
  toggle->SetIsOn(false);
  EXPECT_FALSE(DebugManager::DebugModeActive());

  // Each click inverts the switch: off after the toggle above, then on, then off again.
  button->Click();
  EXPECT_TRUE(DebugManager::DebugModeActive());
  button->Click();
  EXPECT_FALSE(DebugManager::DebugModeActive());

  // In Manual mode the button is left unbound, so the click changes nothing and only direct calls
  // count.
  manualButton->Click();
  EXPECT_FALSE(DebugManager::DebugModeActive());
  manual->ToggleDebugMode();
  EXPECT_TRUE(DebugManager::DebugModeActive());
  // With an argument the call sets the value instead of inverting it: the switch is already on and
  // stays on.
  manual->ToggleDebugMode(true);
  EXPECT_TRUE(DebugManager::DebugModeActive());
  manual->ToggleDebugMode(false);
  EXPECT_FALSE(DebugManager::DebugModeActive());
}

TEST(DebugMode, PlatformCheckSwitchActiveHidesOnlyOnListedPlatforms) {
  TestWorld w;
  const engine::RuntimePlatform here = engine::Application::platform();
  // Chosen to differ from the platform the test runs on: on Android it is IPhonePlayer, on any
  // other platform Android.
  const engine::RuntimePlatform elsewhere =
      here == engine::RuntimePlatform::Android ? engine::RuntimePlatform::IPhonePlayer : engine::RuntimePlatform::Android;
  engine::GameObject* listed = engine::GameObject::Create("Listed");
  auto* hidden = listed->AddComponent<PlatformCheckSwitchActive>();
  // The current platform comes second, so a check of only the first entry would miss it.
  hidden->deactivePlatforms = {elsewhere, here};
  engine::GameObject* other = engine::GameObject::Create("Other");
  auto* shown = other->AddComponent<PlatformCheckSwitchActive>();
  shown->deactivePlatforms = {elsewhere};
  w.Step();
  EXPECT_FALSE(listed->activeSelf());
  // The component's own active field has to agree with the state it gave the object.
  EXPECT_FALSE(hidden->active);
  EXPECT_TRUE(other->activeSelf());
  EXPECT_TRUE(shown->active);
}

TEST(DebugMode, ErrorDialogCollectsTextSurvivesSceneLoadsAndCloses) {
  TestWorld w;
  w.world().RegisterScene("A", [](engine::Scene) {
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    engine::GameObject* dialog = engine::GameObject::Create("ErrorDialog", holder->transform());
    dialog->AddComponent<engine::RectTransform>();
    auto* label = dialog->AddComponent<engine::Label>();
    // The label is handed over explicitly, so the dialog writes to this one and does not have to
    // search for it.
    dialog->AddComponent<ErrorDialog>()->errorText = label;
  });
  w.world().RegisterScene("B", [](engine::Scene) {});
  w.world().LoadScene("A", engine::LoadSceneMode::Single);
  w.Step();
  w.world().LoadScene("B", engine::LoadSceneMode::Single);
  w.Step();
  // The path has no "Holder" in it: the dialog has left its parent, which went with scene "A".
  engine::GameObject* dialog = w.Find("DontDestroyOnLoad/ErrorDialog");
  ASSERT_NE(dialog, nullptr);
  auto* component = dialog->GetComponent<ErrorDialog>();
  component->SetText("First");
  component->AddText(", second");
  EXPECT_EQ(dialog->GetComponent<engine::Label>()->text(), "First, second");
  // SetText replaces what was collected so far, while AddText appends to it.
  component->SetText("Only");
  EXPECT_EQ(dialog->GetComponent<engine::Label>()->text(), "Only");
  component->Close();
  // The dialog is looked up again only after a frame, when its removal has taken effect.
  w.Step();
  EXPECT_EQ(w.Find("DontDestroyOnLoad/ErrorDialog"), nullptr);
}

}  // namespace
