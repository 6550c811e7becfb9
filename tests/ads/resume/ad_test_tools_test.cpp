#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/game/ad_test_tools.h"
#include "ads/game/admob_add_test_device.h"
#include "app/maintenance/cheat_menu.h"
#include "app/maintenance/register_maintenance.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/render/texture.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "tests/ads/resume/resume_fixture.h"
#include "tests/support/picture_checks.h"

namespace {

using Kestrova::AdsMediation::AdInspectorWrapper;
using Kestrova::AdsMediation::AdmobAddTestDevice;
using Kestrova::AdsMediation::AdTestToolsController;
using Zel::View::Manager;

// Ends in a slash because the names of the parts are appended to it.
constexpr const char* kTools = "AdTestTools/Canvas/Panel/";

class TestDevice : public resume_test::ResumeWorld {};

TEST_F(TestDevice, ASavedIdIsGivenToTheSdkAtStartUpAndLogged) {
  // Saved before the objects exist, since they read it as they start.
  engine::PlayerPrefs::SetString(AdmobAddTestDevice::ppDeviceId, "5E3B-TESTER");
  CreateAdHookObjects();
  world->Step(2);
  EXPECT_EQ(fake->requestConfiguration().TestDeviceIds, std::vector<std::string>({"5E3B-TESTER"}));
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "Admob set test device Id: 5E3B-TESTER"));
}

TEST_F(TestDevice, WithoutASavedIdTheSdkIsLeftAlone) {
  CreateAdHookObjects();
  world->Step(2);
  // Called once more directly, to show that the call itself does nothing without an id.
  AdmobAddTestDevice::Init();
  EXPECT_TRUE(fake->requestConfiguration().TestDeviceIds.empty());
  // Searches for the fixed beginning of the message, so a line with whatever id would be found.
  EXPECT_FALSE(world->Logged(engine::LogType::Log, "Admob set test device Id"));
}

TEST_F(TestDevice, AnIdEnteredIsSavedAppliedAndItsInputPutAway) {
  engine::GameObject* holder = engine::GameObject::Create("Tools");
  engine::GameObject* input = engine::GameObject::Create("Input", holder->transform());
  auto* device = holder->AddComponent<AdmobAddTestDevice>();
  // Wired by hand, because the component is created in code and no scene fills in the reference.
  device->inputField = input;
  device->ToggleDeviceIdInputField(true);
  EXPECT_TRUE(input->activeSelf());

  device->OnDeviceIdInput("A1B2");
  EXPECT_EQ(engine::PlayerPrefs::GetString(AdmobAddTestDevice::ppDeviceId), "A1B2");
  EXPECT_EQ(fake->requestConfiguration().TestDeviceIds, std::vector<std::string>({"A1B2"}));
  // Entering an id closes the input that ToggleDeviceIdInputField opened.
  EXPECT_FALSE(input->activeSelf());

  device->OnDeviceIdInput("C3D4");
  EXPECT_EQ(fake->requestConfiguration().TestDeviceIds, std::vector<std::string>({"C3D4"})) << "one test device at a time";
}

TEST_F(TestDevice, TheInspectorsErrorIsLoggedAsAnError) {
  auto* inspector = engine::GameObject::Create("Inspector")->AddComponent<AdInspectorWrapper>();
  // The error depends on this: an SDK that has not been initialised cannot open the inspector.
  ASSERT_FALSE(fake->initialized());
  inspector->OpenAdInspector();
  // The inspector answers after a delay, so the wait runs half a second past it before the log is
  // read.
  world->StepSeconds(fake->inspectorSeconds + 0.5);
  EXPECT_EQ(fake->adInspectorOpens(), 0);
  bool logged = false;
  // Type and beginning are compared, not the whole line, since the SDK's own text follows.
  for (const TestWorld::LogEntry& entry : world->logs())
    if (entry.type == engine::LogType::Error && entry.message.starts_with("Ad inspector error:")) logged = true;
  EXPECT_TRUE(logged);
}

class AdTestTools : public resume_test::ResumeWorld {
 protected:
  // The tests save pictures of the screen, which the software renderer has to draw.
  AdTestTools() : ResumeWorld(TestWorld::Rendering::Software) {}

  // Waits for the scene to be on top, then for the shield to go, as it would catch the taps, and
  // gives the layout some frames. If an ASSERT fails here, tools stays null and the calling test
  // still runs on.
  void Open() {
    Manager::Add(AdTestToolsController::kSceneName);
    ASSERT_TRUE(StepUntil([] { return dynamic_cast<AdTestToolsController*>(Manager::TopController()) != nullptr; }));
    ASSERT_TRUE(StepUntil([] { return !Manager::IsActiveShield(); }));
    world->Step(30);
    tools = dynamic_cast<AdTestToolsController*>(Manager::TopController());
  }
  engine::GameObject* Part(const std::string& name) { return world->Find(std::string(kTools) + name); }
  std::string Caption() { return tools->deviceCaption->text(); }

  AdTestToolsController* tools = nullptr;
};

TEST_F(AdTestTools, TheTesterTypesAnIdAndOpensTheInspector) {
  StartAds();
  ASSERT_TRUE(StepUntil([&] { return fake->initialized(); }));
  Open();
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(Caption(), "Test device: none");
  ASSERT_TRUE(Part("DeviceIdInput")->activeSelf()) << "with no id saved the field is ready";
  EXPECT_FALSE(Part("ChangeDeviceIdButton")->activeSelf());
  const auto empty = world->CaptureScreen();
  world->SavePng(*empty, "ad_test_tools_empty");
  EXPECT_TRUE(picture::EveryLabelFits(world->Find("AdTestTools/Canvas")));
  for (const char* part : {"DeviceIdInput", "DeviceIdCaption", "OpenAdInspectorButton", "CloseButton"})
    EXPECT_TRUE(picture::Shows(*empty, Part(part)));

  ASSERT_TRUE(world->Tap(std::string(kTools) + "DeviceIdInput"));
  world->input().TypeText("33BE2250B43518CCDA7DE426D04EE231");
  world->Step(2);
  const auto typing = world->CaptureScreen();
  world->SavePng(*typing, "ad_test_tools_typing");
  EXPECT_TRUE(picture::Differ(*empty, *typing, picture::RegionOf(Part("DeviceIdInput")))) << "the id shows as it is typed";
  EXPECT_TRUE(picture::Fits(Part("DeviceIdInput/Text")->GetComponent<engine::Label>())) << "a whole id fits the field";
  world->input().PressKey(engine::Key::Return);
  world->Step(2);
  EXPECT_EQ(engine::PlayerPrefs::GetString(AdmobAddTestDevice::ppDeviceId), "33BE2250B43518CCDA7DE426D04EE231");
  EXPECT_EQ(fake->requestConfiguration().TestDeviceIds,
            std::vector<std::string>({"33BE2250B43518CCDA7DE426D04EE231"}));
  EXPECT_FALSE(Part("DeviceIdInput")->activeSelf());
  EXPECT_TRUE(Part("ChangeDeviceIdButton")->activeSelf());
  EXPECT_EQ(Caption(), "Test device: 33BE2250B43518CCDA7DE426D04EE231");
  world->Step(5);
  const auto saved = world->CaptureScreen();
  world->SavePng(*saved, "ad_test_tools_saved");
  EXPECT_TRUE(picture::Shows(*saved, Part("ChangeDeviceIdButton")));
  EXPECT_TRUE(picture::Fits(tools->deviceCaption.Get())) << "the saved id fits its caption";

  ASSERT_TRUE(world->Tap(std::string(kTools) + "OpenAdInspectorButton"));
  ASSERT_TRUE(StepUntil([&] { return fake->adInspectorOpens() == 1; }));
  world->StepSeconds(fake->inspectorSeconds + 0.2);
  EXPECT_FALSE(world->Logged(engine::LogType::Error, "Ad inspector error"));
}

TEST_F(AdTestTools, ASavedIdShowsAndTheChangeButtonBringsTheFieldBack) {
  // Has to come before Open, because the scene decides at its start whether to show the field or
  // the change button.
  engine::PlayerPrefs::SetString(AdmobAddTestDevice::ppDeviceId, "OLD-ID");
  Open();
  EXPECT_EQ(Caption(), "Test device: OLD-ID");
  EXPECT_FALSE(Part("DeviceIdInput")->activeSelf());
  ASSERT_TRUE(world->Tap(std::string(kTools) + "ChangeDeviceIdButton"));
  world->Step(2);
  ASSERT_TRUE(Part("DeviceIdInput")->activeSelf());
  EXPECT_FALSE(Part("ChangeDeviceIdButton")->activeSelf());
  // The field returns with the old id in it and the focus set, so the tester can edit it without
  // another tap.
  auto* field = Part("DeviceIdInput")->GetComponent<engine::InputField>();
  EXPECT_EQ(field->text(), "OLD-ID");
  EXPECT_TRUE(field->isFocused());
}

TEST_F(AdTestTools, TheCheatMenuOpensTheTools) {
  RegisterMaintenance(world->world());
  Manager::Add(CheatMenuController::CHEAT_MENU_SCENE_NAME);
  ASSERT_TRUE(StepUntil([] { return dynamic_cast<CheatMenuController*>(Manager::TopController()) != nullptr; }));
  ASSERT_TRUE(StepUntil([] { return !Manager::IsActiveShield(); }));
  world->Step(30);
  const auto cheats = world->CaptureScreen();
  world->SavePng(*cheats, "cheat_menu_with_ad_tools");
  EXPECT_TRUE(picture::Shows(*cheats, world->Find("CheatMenu/Canvas/Panel/AdTestToolsButton")));
  ASSERT_TRUE(world->Tap("CheatMenu/Canvas/Panel/AdTestToolsButton"));
  EXPECT_TRUE(StepUntil([] { return dynamic_cast<AdTestToolsController*>(Manager::TopController()) != nullptr; }));
}

}  // namespace
