#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/popup/popup_controller.h"
#include "app/settings/setting_controller.h"
#include "app/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "services/firebase/firebase_manager.h"
#include "showroom/showroom_controller.h"
#include "tests/support/picture_checks.h"
#include "tests/support/screens/screen_test.h"

namespace {

using Zel::View::Manager;

class ScreenFixture : public ScreenTest {};

TEST_F(ScreenFixture, StartsOnTheHubWithTheShellReadyAndNothingLogged) {
  ASSERT_NE(Manager::MainController(), nullptr);
  EXPECT_EQ(Manager::MainController()->SceneName(), "Showroom");
  EXPECT_EQ(Manager::stackCount(), 1);
  EXPECT_TRUE(FirebaseManager::FirebaseReady());
  EXPECT_TRUE(Manager::LoadingSceneName() == "Loading");
  EXPECT_FALSE(Manager::IsActiveShield());
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ScreenFixture, OpensAPopupTypedAndPlaysItsButtons) {
  struct Case {
    const char* button;
    bool confirmed;
  };
  for (const Case c : {Case{"YesButton", true}, Case{"NoButton", false}}) {
    SCOPED_TRACE(c.button);
    journal.Clear();
    int yes = 0, no = 0;
    PopupData data(PopupType::YES_NO, "Delete Doll?", "Gone for good?", [&yes] { ++yes; }, [&no] { ++no; });
    ASSERT_NE(Open<Scenes::Popup>(data), nullptr);
    ASSERT_NE(Top<PopupController>(), nullptr);
    EXPECT_TRUE(Tap(std::string("Popup/Canvas/Panel/") + c.button));
    EXPECT_EQ(yes, c.confirmed ? 1 : 0);
    EXPECT_EQ(no, c.confirmed ? 0 : 1);
    EXPECT_EQ(Manager::stackCount(), 1) << "the popup has gone";
    EXPECT_EQ(journal.Texts(), std::vector<std::string>{"Showroom.OnReFocus"});
  }
}

TEST_F(ScreenFixture, HearsTheAnalyticsEventsOfTheShellsScreens) {
  ASSERT_NE(Open<Scenes::Setting>(), nullptr);
  EXPECT_NE(Top<SettingController>(), nullptr);
  EXPECT_EQ(EventCount(SettingController::EVENT_SHOW), 1);
  Back();
  EXPECT_EQ(EventCount(SettingController::EVENT_CLOSE), 1);
  EXPECT_EQ(Manager::stackCount(), 1);
}

TEST_F(ScreenFixture, OpensMainScreensInPlaceOfTheHub) {
  Open<Scenes::Showroom>(ShowroomSceneData());
  EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Showroom.OnHidden", "Showroom.OnOpen()", "Showroom.OnShown"}));
}

class ScreenPictureChecks : public ScreenTest {
 protected:
  ScreenPictureChecks() : ScreenTest(Drawn()) {}
};

TEST_F(ScreenPictureChecks, SeeWhatIsDrawnAndWhatChanged) {
  const auto hub = Capture();
  ASSERT_NE(hub, nullptr);
  EXPECT_TRUE(picture::Shows(*hub, Find("Showroom/Canvas/SafeArea/Card0")));
  EXPECT_FALSE(picture::NotFlat(*hub, {20, 20, 30, 30})) << "the hub's margin is plain cream";
  EXPECT_FALSE(picture::Shows(*hub, Find("Showroom/Canvas/SafeArea/Nowhere")));

  PopupData data(PopupType::OK, "Saved!", "Your doll is in the showroom.");
  ASSERT_NE(Open<Scenes::Popup>(data), nullptr);
  const auto popup = Capture("screen_fixture_popup");
  const picture::Region panel = picture::RegionOf(Find("Popup/Canvas/Panel"));
  EXPECT_TRUE(picture::Shows(*popup, Find("Popup/Canvas/Panel/OkButton")));
  EXPECT_FALSE(picture::Shows(*popup, Find("Popup/Canvas/Panel/YesButton"))) << "a hidden button is not drawn";
  EXPECT_TRUE(picture::Differ(*hub, *popup, panel));
  EXPECT_TRUE(picture::EveryLabelFits(Find("Popup/Canvas")));

  ASSERT_TRUE(Close());
  const auto after = Capture();
  EXPECT_TRUE(picture::Same(*hub, *after, picture::Whole(*hub))) << "the hub looks as it did";
}

TEST_F(ScreenPictureChecks, FindLabelsThatOverflowOrLackAGlyph) {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Checks");
  struct Case {
    const char* text;
    UiKit::TextFit fit;
    bool fits;
  };
  const Case cases[] = {
      {"Fits", UiKit::TextFit::OneLine, true},
      {"A caption that is far too long for its little box", UiKit::TextFit::OneLine, false},
      {"A message that wraps onto more lines than its box has room for, at any size at all, however small",
       UiKit::TextFit::Lines, false},
      {"Missing \xEE\x80\x80 glyph", UiKit::TextFit::OneLine, false},  // U+E000, in no font
      {"日本語 Ελληνικά", UiKit::TextFit::OneLineElseWrap, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Label* label = UiKit::CreateLabel(canvas->transform(), "Label", c.text, UiKit::TextStyle::Body);
    UiKit::Place(label->rectTransform(), UiKit::Anchor::Center, {360.f, 60.f});
    UiKit::FitText(label, c.fit, 40);
    EXPECT_EQ(static_cast<bool>(picture::Fits(label)), c.fits) << picture::Fits(label).message();
    engine::Destroy(label->gameObject());
  }
  engine::Label* key = UiKit::CreateLabel(canvas->transform(), "Key", "SETTING_TITLE");
  EXPECT_FALSE(picture::Localized(key));
}

}  // namespace
