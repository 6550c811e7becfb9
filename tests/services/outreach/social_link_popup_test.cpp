#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loading/loading_anywhere.h"
#include "app/loading/loading_content.h"
#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "app/localization/supported_language.h"
#include "app/maintenance/policy_agreement_controller.h"
#include "app/popup/popup_controller.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "platform/url_opener.h"
#include "services/outreach/external_link_button.h"
#include "services/outreach/register_outreach.h"
#include "services/outreach/social_link_popup_controller.h"
#include "tests/app/navigation_harness.h"
#include "tests/support/picture_checks.h"
#include "tests/services/outreach/outreach_fixture.h"

using outreach_test::ServicesFolder;
using Zel::View::Manager;

namespace {

TestWorld::Options PopupOptions(const ServicesFolder& folder, TestWorld::Rendering rendering) {
  TestWorld::Options options = outreach_test::Options(folder);
  options.engineSystems = true;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = rendering;
  return options;
}

class SocialPopup : public ::testing::Test {
 protected:
  // Tests that read only texts and addresses run on the null renderer; the derived fixture asks
  // for software rendering because it captures the screen.
  explicit SocialPopup(TestWorld::Rendering rendering = TestWorld::Rendering::Null)
      : w(PopupOptions(folder, rendering)) {}

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    nav_test::ScreenOptions mainOptions;
    mainOptions.ignoreBack = true;
    nav_test::RegisterScreen(w.world(), "Main", journal, mainOptions);
    RegisterPopupScene(w.world());
    RegisterLoadingContent(w.world());
    RegisterLocalization(w.world());
    RegisterOutreach(w.world());
    LoadingAnywhere::SetDefaultLoadingScreenPrefab("Loading_default");
    ExternalLinkButton::SetMissionProgressHook([this](MissionType type) { credited.push_back(type); });
    Manager::Load("Main");
    ASSERT_TRUE(StepUntil([&] { return journal.Has("Main.OnShown"); }));
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  bool StepUntil(const std::function<bool()>& done, int limit = 240) { return nav_test::StepUntil(w, done, limit); }
  // Looks at the scene and not at the view stack, so waiting on it covers the unloading too.
  bool Loaded() { return w.world().GetSceneByName(SocialLinkPopupController::SOCIALLINKPOPUP_SCENE_NAME).IsValid(); }
  void Open() {
    bool shown = false;
    Manager::Add(SocialLinkPopupController::SOCIALLINKPOPUP_SCENE_NAME, {}, [&shown] { shown = true; });
    ASSERT_TRUE(StepUntil([&] { return shown; }));
  }
  // A wrong path or an object without a label gives `<missing>`, so the comparison fails with a
  // readable text instead of a null dereference.
  std::string Text(const std::string& path) {
    engine::GameObject* object = w.Find("SocialLinkPopup/Canvas/Panel/" + path);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    return label ? label->text() : "<missing>";
  }

  ServicesFolder folder;
  TestWorld w;
  nav_test::Journal journal;
  std::vector<MissionType> credited;
};

class SocialPopupPicture : public SocialPopup {
 protected:
  SocialPopupPicture() : SocialPopup(TestWorld::Rendering::Software) {}
};

}  // namespace

TEST_F(SocialPopup, ItsButtonsOpenThePageAndTheChatAndTheCloseButtonClosesIt) {
  Open();
  EXPECT_EQ(Text("Header/Title"), LocalizationController::Localize("SOCIAL_TITLE"));
  EXPECT_EQ(Text("FanpageButton/Label"), "Facebook page");
  EXPECT_EQ(Text("DiscordButton/Label"), "Discord community");

  // Discord opens its web page at once. The fan page opens its app link and, since focus is never
  // lost, its web page a second later. That makes three addresses but two credits, in the order of
  // the taps.
  ASSERT_TRUE(w.Tap("SocialLinkPopup/Canvas/Panel/DiscordButton"));
  ASSERT_TRUE(w.Tap("SocialLinkPopup/Canvas/Panel/FanpageButton"));
  w.StepSeconds(1.2);
  EXPECT_EQ(UrlOpener::Fake()->opened,
            (std::vector<std::string>{"https://discord.test/invite/pellimore", "fb://page/pellimore",
                                      "https://facebook.test/pellimore"}));
  EXPECT_EQ(credited, (std::vector<MissionType>{MissionType::Follow_Discord, MissionType::Follow_Fanpage}));

  ASSERT_TRUE(w.Tap("SocialLinkPopup/Canvas/Panel/CloseButton"));
  ASSERT_TRUE(StepUntil([&] { return !Loaded(); }));
  EXPECT_EQ(Manager::stackCount(), 1);
}

TEST_F(SocialPopup, ThePolicyScreensLinkOpensThePolicyPage) {
  auto* policy = engine::GameObject::Create("Policy")->AddComponent<PolicyAgreementController>();
  policy->OnReadPolicy();
  EXPECT_EQ(UrlOpener::Fake()->opened, std::vector<std::string>{"https://pellimore.test/privacy"});
}

TEST_F(SocialPopupPicture, LooksRightInLongAndNonLatinLanguages) {
  Manager::SetShieldColor(UiKit::Colors::Shield);
  for (const char* language : {SupportedLanguage::english, SupportedLanguage::german,
                               SupportedLanguage::arabic, SupportedLanguage::thai, SupportedLanguage::japanese}) {
    SCOPED_TRACE(language);
    LocalizationController::SetLanguage(language);
    Open();
    w.Step(2);
    auto shot = w.CaptureScreen();
    ASSERT_NE(shot, nullptr);
    TestWorld::SavePng(*shot, std::string("social_link_popup_") + language + ".png");
    EXPECT_TRUE(picture::EveryLabelFits(w.Find("SocialLinkPopup/Canvas")));
    for (const char* part : {"Header/Title", "Message", "CloseButton", "FanpageButton/Glyph", "FanpageButton/Label",
                             "DiscordButton/Glyph", "DiscordButton/Label"})
      EXPECT_TRUE(picture::Shows(*shot, w.Find(std::string("SocialLinkPopup/Canvas/Panel/") + part)));
    Manager::Close();
    ASSERT_TRUE(StepUntil([&] { return Manager::stackCount() == 1 && !Loaded(); }));
  }
}
