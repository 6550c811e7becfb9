#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/view/screen.h"
#include "tests/support/journal.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

class FakeAnalyticsClient;

namespace engine {
class GameObject;
class Texture2D;
}  // namespace engine

// A game past its title screen, for the tests of a screen: the shell (texts, themes, sound,
// navigation with its loading scene and the title's popup shield, the message popup, toasts,
// the settings and maintenance screens), the services over their fakes with analytics ready,
// and a stand-in hub ("Showroom") as the main screen. A test registers its own screens in
// RegisterScreens, opens them with Open<Scenes::X>(payload) and plays them with Tap.
//
//   class RatePopupTest : public ScreenTest {};
//   TEST_F(RatePopupTest, RatingClosesThePopup) {
//     Open<Scenes::RatePopup>();
//     Tap("RatePopup/Canvas/Panel/RateButton");
//     EXPECT_EQ(EventCount("Rate_Rated_5"), 1);
//   }
class ScreenTest : public ::testing::Test {
 public:
  struct Options {
    TestWorld::Rendering rendering = TestWorld::Rendering::Null;
    std::string language = "English";  // the player's saved choice
    std::string theme = "default";
    bool openHub = true;  // start on the stand-in hub; else on no screen at all
  };

  ScreenTest();
  explicit ScreenTest(Options options);
  // Options for a test that looks at pictures: real pixels, in a language and a theme.
  static Options Drawn(std::string language = "English", std::string theme = "default");
  ~ScreenTest() override;

 protected:
  void SetUp() override;
  void TearDown() override;
  // The test's own scenes and templates, registered after the shell, before the hub opens.
  virtual void RegisterScreens(engine::World& world) { (void)world; }

  // Opens S (a popup on top, a main screen in place of the current one) and steps until it
  // has shown; its controller, or null with a test failure.
  template <class S>
  Zel::View::Controller* Open(Zel::View::PayloadFor<S> payload = {}) {
    bool shown = false;
    if constexpr (S::kind == Zel::View::SceneKind::Popup)
      Zel::View::Add<S>(std::move(payload), [&shown] { shown = true; });
    else
      Zel::View::Load<S>(std::move(payload));
    return WaitUntilShown(Zel::View::SceneNameOf<S>(), S::kind == Zel::View::SceneKind::Popup, shown);
  }
  // The top screen as C; null when it is none, or another screen.
  template <class C>
  C* Top() const {
    return dynamic_cast<C*>(Zel::View::Manager::TopController());
  }
  // Closes the top popup and steps until it has gone; false when it did not.
  bool Close();
  // Presses the back key and steps until the navigation is at rest again.
  void Back();
  // Taps the middle of the object at `path` ("Popup/Canvas/Panel/OkButton", as Find takes
  // it), then steps until the navigation is at rest; false, with a test failure, when there
  // is no such object.
  bool Tap(const std::string& path);
  // An object by "Scene/Root/Child/..."; inactive objects included; null when none.
  engine::GameObject* Find(const std::string& path) const { return w.Find(path); }
  // Steps until `done` holds; false when `frames` passed first.
  bool StepUntil(const std::function<bool()>& done, int frames = 240);
  // Steps until no popup animates, no screen fades and no shield is up (at most `frames`).
  bool Settle(int frames = 240);

  // The names of the analytics events logged so far, in order, and how often one was.
  std::vector<std::string> Events() const;
  int EventCount(const std::string& name) const;
  FakeAnalyticsClient& analytics() const;
  // Errors the log has had since the test began (or since ClearLogs).
  int Errors() const;

  // The screen as the next frame draws it; with a name, also written as a PNG of the test
  // artifacts for a person to look at. Needs Rendering::Software for real pixels.
  std::shared_ptr<engine::Texture2D> Capture(const std::string& name = "");

  Options options;
  // The stand-in hub writes "Showroom.OnOpen(<preScene>)", ".OnShown", ".OnReFocus" and
  // ".OnHidden" here; a test's own screens may write their steps too. It outlives the world.
  Journal journal;
  TestWorld w;

 private:
  Zel::View::Controller* WaitUntilShown(const std::string& sceneName, bool popup, const bool& shown);
  static TestWorld::Options WorldOptions(const Options& options);
};

// The stand-in hub: coloured cards over the cream backdrop, so that a popup's dimming and
// the screens' edges show on pictures. Registered as "Showroom" unless a test registered
// the real one first.
void RegisterStandInHub(engine::World& world, Journal& journal);
