#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world.h"
#include "app/ui_kit.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/input_field.h"
#include "platform/consent_client.h"
#include "services/consent/button_show_consent_form.h"
#include "services/consent/button_show_debug_menu.h"
#include "services/consent/register_consent.h"
#include "services/consent/ump_debugger.h"
#include "services/consent/ump_manager.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

using Kestrova::Ump::UMPManager;

namespace {

// Needs a live world. The Button is added first, so it is already there when ButtonShowConsentForm
// starts.
engine::GameObject* CreatePrivacyButton() {
  engine::GameObject* object = engine::GameObject::Create("PrivacyButton");
  object->AddComponent<engine::Button>();
  object->AddComponent<ButtonShowConsentForm>();
  return object;
}

}  // namespace

TEST(ButtonShowConsentFormTest, ShowsExceptWhereThePrivacyOptionsAreNotRequired) {
  struct Case {
    PrivacyOptionsRequirementStatus status;
    bool shown;
  };
  // Only NotRequired hides the button; a status that is still Unknown leaves it visible.
  const Case cases[] = {
      {PrivacyOptionsRequirementStatus::NotRequired, false},
      {PrivacyOptionsRequirementStatus::Unknown, true},
      {PrivacyOptionsRequirementStatus::Required, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    TestWorld world;
    // The status has to be set before the button's first step, after which its visibility is
    // checked.
    ConsentClient::Fake()->privacyOptions = c.status;
    engine::GameObject* button = CreatePrivacyButton();
    world.Step();
    EXPECT_EQ(button->activeSelf(), c.shown);
  }
}

TEST(ButtonShowConsentFormTest, ATapLoadsThenShowsThePrivacyFormUnderTheLoadingSignal) {
  TestWorld world;
  FakeConsentClient* consent = ConsentClient::Fake();
  consent->privacyOptions = PrivacyOptionsRequirementStatus::Required;
  std::vector<bool> loading;
  UMPManager::OnToggleLoading().AddListener([&](bool on) { loading.push_back(on); });
  int shown = 0;
  UMPManager::OnFormShown().AddListener([&] { ++shown; });
  engine::GameObject* button = CreatePrivacyButton();
  world.Step();

  button->GetComponent<engine::Button>()->Click();
  // The loading signal comes on within the click itself, with no step in between.
  EXPECT_EQ(loading, std::vector<bool>{true});
  EXPECT_EQ(consent->loadCount, 1);
  // The outcome is looked at one step later: the signal goes off and the form is shown once.
  consent->CompleteLoad(true);
  world.Step();
  EXPECT_EQ(loading, (std::vector<bool>{true, false}));
  EXPECT_EQ(consent->privacyFormCount, 1);
  EXPECT_EQ(shown, 1);

  // The second round runs in the same world, so the lists and counts go on from the first: two
  // more signals, but no second form.
  button->GetComponent<engine::Button>()->Click();
  consent->CompleteLoad(false, FormError{3, "No available form can be built."});
  world.Step();
  EXPECT_EQ(loading, (std::vector<bool>{true, false, true, false})) << "the signal ends after a failed load too";
  EXPECT_EQ(consent->privacyFormCount, 1) << "no form after a failed load";
  EXPECT_TRUE(world.Logged(engine::LogType::Error, "Form error. Code: 3, message: No available form can be built."));
}

TEST(UMPManagerTest, OneLiveCopyIsKeptAcrossSceneLoads) {
  TestWorld world;
  RegisterConsent(world.world());
  CreateConsentObjects();
  UMPManager* first = UMPManager::InstanceIfExists();
  ASSERT_NE(first, nullptr);
  // Duplicates come in two ways, from the usual creation running again and from a component on an
  // object of its own. The first manager must survive both.
  CreateConsentObjects();
  engine::GameObject::Create("Second")->AddComponent<UMPManager>();
  world.Step();
  EXPECT_EQ(UMPManager::InstanceIfExists(), first);
  EXPECT_EQ(world.Find("Second"), nullptr) << "a later copy destroys its own object";
}

class UMPDebuggerTest : public ::testing::Test {
 protected:
  // These tests capture the screen and tap controls by path, so they ask for the baked package,
  // the engine systems and a software renderer.
  static TestWorld::Options Options() {
    TestWorld::Options options;
    options.packagePath = TestWorld::BakedPackage();
    options.engineSystems = true;
    options.rendering = TestWorld::Rendering::Software;
    return options;
  }

  engine::GameObject* OpenPanel() {
    // A test may open the panel twice in one world, and the event system and the background must
    // not be created a second time.
    if (!m_ready) {
      m_ready = true;
      RegisterConsent(world.world());
      engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
      // A screen behind the panel, as in the game.
      engine::Canvas* screen = UiKit::CreateScreenCanvas("Screen");
      UiKit::Stretch(UiKit::CreateImage(screen->transform(), "Background", "", UiKit::Colors::Cream)->rectTransform());
    }
    engine::GameObject* opener = engine::GameObject::Create("DebugMenuButton");
    opener->AddComponent<engine::Button>();
    opener->AddComponent<ButtonShowDebugMenu>();
    world.Step();
    opener->GetComponent<engine::Button>()->Click();
    // The panel is looked for two frames after the click. The result may be null, so callers check
    // it.
    world.Step(2);
    return FindPanel();
  }

  engine::GameObject* FindPanel() {
    // The panel is a root object named after its template. One already being destroyed is passed
    // over, so a closing panel counts as closed.
    for (engine::GameObject* root : world.world().AllRoots())
      if (root->name() == UMPDebugger::kTemplate && !root->IsDestroying()) return root;
    return nullptr;
  }

  engine::InputField* Field(engine::GameObject* panel) {
    // The panel must not be null and must carry a UMPDebugger.
    return panel->GetComponent<UMPDebugger>()->deviceIdInput.Get();
  }

  TestWorld world{Options()};
  bool m_ready = false;
};

TEST_F(UMPDebuggerTest, ThePanelShowsTheSavedIdsAndSetRegistersTheTextAsOneEeaTestDevice) {
  UMPDebugger::SetSavedDeviceIdDebug("33BE2250B43518CC");
  engine::GameObject* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(Field(panel), nullptr);
  EXPECT_EQ(Field(panel)->text(), "33BE2250B43518CC");

  auto screen = world.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "consent_debug_panel.png");
  EXPECT_TRUE(picture::EveryLabelFits(panel));
  EXPECT_TRUE(picture::Shows(*screen, Field(panel)->gameObject()));
  EXPECT_TRUE(picture::Shows(*screen, world.Find(panel->scene().name() + "/UMPDeviceIdInput/Panel/SetButton")));

  Field(panel)->SetText("dev-1,dev-2");
  ASSERT_TRUE(world.Tap(panel->scene().name() + "/UMPDeviceIdInput/Panel/SetButton"));
  FakeConsentClient* consent = ConsentClient::Fake();
  ASSERT_EQ(consent->updates.size(), 1u);
  EXPECT_EQ(consent->updates[0].debugGeography, DebugGeography::EEA);
  EXPECT_EQ(consent->updates[0].testDeviceIds, std::vector<std::string>{"dev-1,dev-2"}) << "the whole text, as typed";
  EXPECT_FALSE(consent->updates[0].tagForUnderAgeOfConsent);
  EXPECT_EQ(engine::PlayerPrefs::GetString(UMPDebugger::DEVICE_ID_FOR_DEBUG_PP), "dev-1,dev-2");
  world.Step();
  EXPECT_EQ(FindPanel(), nullptr) << "the panel closes";
}

TEST_F(UMPDebuggerTest, ResetForgetsTheConsentAndTheCloseButtonOnlyCloses) {
  engine::GameObject* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  const std::string root = panel->scene().name() + "/UMPDeviceIdInput/Panel/";
  ASSERT_TRUE(world.Tap(root + "ResetButton"));
  world.Step();
  EXPECT_EQ(ConsentClient::Fake()->resetCount, 1);
  EXPECT_EQ(FindPanel(), nullptr);

  panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  // The first panel is gone, so the path is built again from the new one.
  ASSERT_TRUE(world.Tap(panel->scene().name() + "/UMPDeviceIdInput/Panel/CloseButton"));
  world.Step();
  EXPECT_EQ(FindPanel(), nullptr);
  // Still 1 from the first panel: closing neither resets the consent nor, as the next check shows,
  // sends a request.
  EXPECT_EQ(ConsentClient::Fake()->resetCount, 1);
  EXPECT_TRUE(ConsentClient::Fake()->updates.empty());
}
