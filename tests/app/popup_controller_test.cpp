#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/popup/popup_controller.h"
#include "app/ui_kit.h"
#include "engine/core/debug.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "tests/app/navigation_harness.h"
#include "tests/support/picture_checks.h"

namespace {

using nav_test::Journal;
using Zel::View::Manager;

// A main screen with something colourful on it, so that a popup's dimming shows.
void RegisterColourfulMain(engine::World& world, Journal& journal) {
  // The builder keeps a reference to the journal and runs at load time, so the journal has to be
  // alive whenever Main is loaded.
  world.RegisterScene("Main", [&journal](engine::Scene) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
    engine::Transform* root = canvas->transform();
    engine::Image* background = UiKit::CreateImage(root, "Background", "", UiKit::Colors::Cream);
    UiKit::Stretch(background->rectTransform());

    engine::Image* band = UiKit::CreateImage(root, "TopBand", "", UiKit::Colors::Rose);
    engine::RectTransform* bandRect = band->rectTransform();
    // Anchored to the full width of the top edge with the pivot on that edge, so the band hangs
    // 220 units down. The width delta of 0 keeps it as wide as its parent.
    bandRect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    bandRect->SetPivot({0.5f, 1.f});
    bandRect->SetSizeDelta({0.f, 220.f});
    bandRect->SetAnchoredPosition({0.f, 0.f});
    engine::Label* title = UiKit::CreateLabel(bandRect, "Title", "My Dolls", UiKit::TextStyle::Title, UiKit::Colors::OnAccent);
    UiKit::Stretch(title->rectTransform());

    const engine::Color colours[] = {UiKit::Colors::Rose,   UiKit::Colors::Lavender, UiKit::Colors::Mint,
                                     UiKit::Colors::Butter, UiKit::Colors::Sky,      UiKit::Colors::Coral};
    for (int i = 0; i < 6; ++i) {
      engine::RectTransform* card = UiKit::CreatePanel(root, "Card" + std::to_string(i), {440.f, 420.f});
      // Two columns and three rows: i % 2 picks the column and the integer division i / 2 the row.
      // Card 0 sits at (-250, 490), card 3 at (250, 30) and card 5 at (250, -430).
      card->SetAnchoredPosition({i % 2 == 0 ? -250.f : 250.f, 490.f - 460.f * static_cast<float>(i / 2)});
      engine::Image* swatch = UiKit::CreateImage(card, "Swatch", "UI/panel_header", colours[i]);
      UiKit::Stretch(swatch->rectTransform(), {0.f, 110.f}, {0.f, 0.f});
      engine::Label* name = UiKit::CreateLabel(card, "Name", "Doll #" + std::to_string(i + 1), UiKit::TextStyle::Body);
      name->rectTransform()->SetSizeDelta({400.f, 80.f});
      name->rectTransform()->SetAnchoredPosition({0.f, -155.f});
    }
    engine::Button* dress = UiKit::CreateButton(root, "DressButton", "Dress Up", UiKit::ButtonStyle::Primary, {560.f, 152.f});
    auto* dressRect = dress->gameObject()->GetComponent<engine::RectTransform>();
    dressRect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    dressRect->SetAnchoredPosition({0.f, 150.f});

    // An empty rect that exists to carry the screen's animation. Its type is None, so nothing on
    // the main screen moves, and the controller and the animation each hold a pointer to the
    // other.
    engine::RectTransform* content = UiKit::CreateRect(root, "Content");
    UiKit::Stretch(content);
    auto* animation = content->gameObject()->AddComponent<Zel::View::SceneDefaultAnimation>();
    animation->m_AnimationType = Zel::View::SceneDefaultAnimation::AnimationType::None;
    auto* controller = canvas->gameObject()->AddComponent<nav_test::ProbeController>();
    controller->sceneName = "Main";
    controller->journal = &journal;
    // The probe still logs the key but does not pass it on to Controller::OnKeyBack.
    controller->ignoreBack = true;
    controller->Animation = animation;
    animation->m_Controller = controller;
  });
}

// Null rendering is the default, because most checks read objects and not pixels; the picture
// fixture asks for Software so that there is a screen to capture.
TestWorld::Options PopupOptions(TestWorld::Rendering rendering = TestWorld::Rendering::Null) {
  TestWorld::Options options;
  options.engineSystems = true;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = rendering;
  return options;
}

class Popup : public ::testing::Test {
 protected:
  // The rendering has to be chosen in the constructor: the world is a member and is already built
  // when SetUp runs.
  explicit Popup(TestWorld::Rendering rendering = TestWorld::Rendering::Null) : w(PopupOptions(rendering)) {}

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    RegisterColourfulMain(w.world(), journal);
    nav_test::RegisterScreen(w.world(), "Second", journal);
    RegisterPopupScene(w.world());
    Manager::Load("Main");
    ASSERT_TRUE(StepUntil([&] { return journal.Has("Main.OnShown"); }));
    journal.Clear();
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  bool StepUntil(const std::function<bool()>& done, int limit = 120) { return nav_test::StepUntil(w, done, limit); }

  // Opens "Popup" with `data` and steps until its show animation has ended.
  PopupController* Open(std::any data) {
    bool shown = false;
    // Waits for the callback of this very request, since the popup writes no OnShown line to the
    // journal.
    Manager::Add(PopupController::POPUP_SCENE_NAME, std::move(data), [&shown] { shown = true; });
    EXPECT_TRUE(StepUntil([&] { return shown; }));
    return Top();
  }
  // Null when the top screen is something other than a popup, such as Main after a close.
  static PopupController* Top() { return dynamic_cast<PopupController*>(Manager::TopController()); }
  engine::GameObject* Part(const std::string& name) { return w.Find("Popup/Canvas/Panel/" + name); }
  // The true includes inactive objects, so the caption of a button that is not shown can be read
  // too.
  std::string Caption(const std::string& button) {
    return Part(button)->GetComponentInChildren<engine::Label>(true)->text();
  }
  bool Showing(const std::string& name) { return Part(name)->activeSelf(); }
  // Asks by name, so with two popups open it stays true until the last of them has gone.
  bool PopupLoaded() { return w.world().GetSceneByName(PopupController::POPUP_SCENE_NAME).IsValid(); }

  TestWorld w;
  Journal journal;
};

class PopupPicture : public Popup {
 protected:
  PopupPicture() : Popup(TestWorld::Rendering::Software) {}
};

TEST_F(PopupPicture, OverAMainScreen) {
  Manager::SetShieldColor(UiKit::Colors::Shield);
  PopupData data(PopupType::YES_NO, "Delete Doll?",
                 "Lily and her whole outfit will be gone for good. Do you really want to delete her?");
  data.SetOkText("Delete");
  data.SetCancelText("Keep");
  w.Step();
  auto before = w.CaptureScreen();
  ASSERT_NE(before, nullptr);
  ASSERT_NE(Open(data), nullptr);
  w.Step(2);
  auto screen = w.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "popup_over_main_screen.png");
  EXPECT_TRUE(picture::EveryLabelFits(w.Find("Popup/Canvas")));
  for (const char* part : {"Header/Title", "Message", "YesButton", "NoButton"}) EXPECT_TRUE(picture::Shows(*screen, Part(part)));
  EXPECT_FALSE(picture::Shows(*screen, Part("OkButton"))) << "a yes-or-no question has no OK";
  // The shield dims the whole screen around the card.
  const picture::Region corner{0, 0, 60, 60};
  EXPECT_TRUE(picture::Differ(*before, *screen, corner, corner.width * corner.height));
  EXPECT_LT(screen->GetPixel(30, 30).r, before->GetPixel(30, 30).r);
}

// Taps one of the popup's buttons and steps until the popup's scene has gone, noting in the
// journal when each callback ran and whether the panel had finished its hide by then.
struct Outcome {
  std::vector<std::string> calls;
  bool hiddenBeforeEveryCall = true;
};

// Ties each button to one callback of the record and checks the order: the record's own callback
// first, then the onHidden passed to Add. Neither may run before the panel has shrunk away.
TEST_F(Popup, OnlyTheChosenCallbackRunsAndOnlyOnceTheHideAnimationHasEnded) {
  struct Case {
    PopupType type;
    const char* button;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {PopupType::OK, "OkButton", {"onOk", "record.onHidden"}},
      {PopupType::YES_NO, "YesButton", {"onOk", "record.onHidden"}},
      {PopupType::YES_NO, "NoButton", {"onCancel", "record.onHidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Outcome outcome;
    // Stays null until the popup is shown. The callbacks refer to this variable and so see the
    // later assignment, and one that ran too early would find null and be marked as a failure.
    engine::GameObject* panel = nullptr;
    auto note = [&](const char* call) {
      // The name is captured by value because it is a parameter of note, which has returned by the
      // time the callback runs. The rest is captured by reference to variables of the loop body.
      return [&, call] {
        outcome.calls.push_back(call);
        // The hide animation ends at scale 0, so another value means the panel was still to be
        // seen.
        if (panel == nullptr || panel->transform()->localScale().x != 0.f) outcome.hiddenBeforeEveryCall = false;
      };
    };
    PopupData data(c.type, "Title", "Message", note("onOk"), note("onCancel"));
    bool shown = false;
    Manager::Add(PopupController::POPUP_SCENE_NAME, data, [&] { shown = true; }, note("record.onHidden"));
    ASSERT_TRUE(StepUntil([&] { return shown; }));
    panel = w.Find("Popup/Canvas/Panel");
    ASSERT_TRUE(w.Tap("Popup/Canvas/Panel/" + std::string(c.button)));
    EXPECT_TRUE(outcome.calls.empty()) << "nothing runs before the hide animation";
    // Waiting for the scene itself to go keeps the next round's path lookups from finding this
    // round's panel.
    ASSERT_TRUE(StepUntil([&] { return !PopupLoaded(); }));
    EXPECT_EQ(outcome.calls, c.calls);
    EXPECT_TRUE(outcome.hiddenBeforeEveryCall) << "a callback ran while the panel still showed";
    EXPECT_EQ(Manager::stackCount(), 1);
    EXPECT_TRUE(journal.Has("Main.OnReFocus"));
    // Otherwise the OnReFocus of this round would satisfy the check of the next one.
    journal.Clear();
  }
}

// The OK text goes to both the OK and the Yes button, the cancel text to No alone: "Sure" appears
// on the first two, "Later" only on the third. Captions are compared on hidden buttons as well,
// whatever the type shows.
TEST_F(Popup, ShowsTheButtonsOfItsTypeAndTheCaptionsItIsGiven) {
  struct Case {
    PopupType type;
    const char* okText;
    const char* cancelText;
    bool okShows;
    const char* okCaption;
    const char* yesCaption;
    const char* noCaption;
  };
  const Case cases[] = {
      {PopupType::OK, "", "", true, "OK", "Yes", "No"},
      {PopupType::YES_NO, "", "", false, "OK", "Yes", "No"},
      {PopupType::OK, "Sure", "", true, "Sure", "Sure", "No"},
      {PopupType::YES_NO, "Sure", "Later", false, "Sure", "Sure", "Later"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.okText) + "/" + c.cancelText);
    PopupData data(c.type, "A title", "Some words");
    data.SetOkText(c.okText);
    data.SetCancelText(c.cancelText);
    ASSERT_NE(Open(data), nullptr);
    // The OK button and the Yes/No pair exclude each other, so one flag describes all three.
    EXPECT_EQ(Showing("OkButton"), c.okShows);
    EXPECT_EQ(Showing("YesButton"), !c.okShows);
    EXPECT_EQ(Showing("NoButton"), !c.okShows);
    EXPECT_EQ(Caption("OkButton"), c.okCaption);
    EXPECT_EQ(Caption("YesButton"), c.yesCaption);
    EXPECT_EQ(Caption("NoButton"), c.noCaption);
    EXPECT_EQ(Part("Header/Title")->GetComponent<engine::Label>()->text(), "A title");
    EXPECT_EQ(Part("Message")->GetComponent<engine::Label>()->text(), "Some words");
    Manager::Close();
    ASSERT_TRUE(StepUntil([&] { return !PopupLoaded(); }));
  }
}

TEST_F(Popup, WithoutARecordItShowsItsOwnTextsAndRunsNothing) {
  // One payload holds nothing and the other holds a value of a different type; the popup treats
  // both as having no record.
  for (std::any data : {std::any{}, std::any{std::string("not a popup record")}}) {
    PopupController* popup = Open(data);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupData(), nullptr);
    EXPECT_EQ(Part("Header/Title")->GetComponent<engine::Label>()->text(), "NOTICE");
    EXPECT_TRUE(Showing("OkButton"));
    EXPECT_FALSE(Showing("YesButton"));
    ASSERT_TRUE(w.Tap("Popup/Canvas/Panel/OkButton"));
    ASSERT_TRUE(StepUntil([&] { return !PopupLoaded(); }));
  }
  EXPECT_EQ(Manager::stackCount(), 1);
}

// The payload here is a shared pointer, where the other tests pass the record itself. The
// constructor used takes type, message and onOk, which leaves the title at its default.
TEST_F(Popup, TakesItsRecordByValueOrBySharedPointerAndDefaultsTheTitle) {
  bool ok = false;
  auto shared = std::make_shared<PopupData>(PopupType::YES_NO, "Shared words", [&] { ok = true; });
  EXPECT_EQ(shared->title, "NOTICE");
  PopupController* popup = Open(shared);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->popupData(), nullptr);
  EXPECT_EQ(Part("Message")->GetComponent<engine::Label>()->text(), "Shared words");
  EXPECT_TRUE(Showing("YesButton"));
  ASSERT_TRUE(w.Tap("Popup/Canvas/Panel/YesButton"));
  ASSERT_TRUE(StepUntil([&] { return !PopupLoaded(); }));
  EXPECT_TRUE(ok);
}

TEST_F(Popup, ANoTapWithoutOnCancelOnlyCloses) {
  bool ok = false;
  // No cancel handler is supplied. The tap must still close the popup, and must not fall back to
  // onOk.
  ASSERT_NE(Open(PopupData(PopupType::YES_NO, "Sure?", [&] { ok = true; })), nullptr);
  ASSERT_TRUE(w.Tap("Popup/Canvas/Panel/NoButton"));
  ASSERT_TRUE(StepUntil([&] { return !PopupLoaded(); }));
  EXPECT_FALSE(ok);
  EXPECT_EQ(Manager::stackCount(), 1);
}

TEST_F(Popup, TheBackKeyDoesNothingOnIt) {
  bool cancelled = false;
  // The empty callback fills the place of onOk so that the lambda lands in that of onCancel.
  PopupController* popup = Open(PopupData(PopupType::YES_NO, "Sure?", Manager::Callback{}, [&] { cancelled = true; }));
  ASSERT_NE(popup, nullptr);
  for (int i = 0; i < 3; ++i) {
    w.input().PressBack();
    w.Step();
  }
  // Gives a hide the time to start and move the panel, so the scale of 1 checked below means that
  // no close was begun.
  w.Step(30);
  EXPECT_EQ(Top(), popup);
  EXPECT_TRUE(PopupLoaded());
  EXPECT_EQ(w.Find("Popup/Canvas/Panel")->transform()->localScale().x, 1.f) << "no hide started";
  EXPECT_FALSE(cancelled);
  // The key is swallowed by the popup and does not fall through to the screen beneath.
  EXPECT_FALSE(journal.Has("Main.OnKeyBack"));
}

TEST_F(Popup, ACallbackThatOpensAnotherPopupRunsAfterTheFirstHasHidden) {
  // Both start at -1, a value the callback cannot produce, so a callback that did not run is told
  // apart from one that saw a wrong state.
  int popupsAtSecondOpen = -1;
  float firstScaleAtSecondOpen = -1.f;
  // Declared ahead of the first record, whose callback refers to it and runs much later.
  PopupData second(PopupType::OK, "Second", "The next one");
  PopupData first(PopupType::OK, "First", "Opens the next one", [&] {
    popupsAtSecondOpen = Manager::stackCount();
    firstScaleAtSecondOpen = w.Find("Popup/Canvas/Panel")->transform()->localScale().x;
    Manager::Add(PopupController::POPUP_SCENE_NAME, second);
  });
  ASSERT_NE(Open(first), nullptr);
  ASSERT_TRUE(w.Tap("Popup/Canvas/Panel/OkButton"));
  // Both popups share one scene name and one controller type, so the title is what tells the
  // second from the first.
  ASSERT_TRUE(StepUntil([&] {
    PopupController* top = Top();
    return top != nullptr && top->popupData() != nullptr && top->popupData()->title == "Second";
  }));
  EXPECT_EQ(popupsAtSecondOpen, 2) << "the first popup is still the top while its callback runs";
  EXPECT_EQ(firstScaleAtSecondOpen, 0.f) << "its hide animation has ended";
  // The first one unloads; the second shows on its own, one above the main screen.
  ASSERT_TRUE(StepUntil([&] { return Manager::stackCount() == 2 && Top()->Canvas()->sortingOrder == 1; }));
  // A lookup by name would only tell that some popup scene exists. Counting shows that the first
  // one has really gone.
  int scenes = 0;
  for (int i = 0; i < w.world().sceneCount(); ++i)
    scenes += w.world().GetSceneAt(i).name() == PopupController::POPUP_SCENE_NAME;
  EXPECT_EQ(scenes, 1);
}

TEST_F(Popup, OneTapDecidesEvenWhenASecondArrivesBeforeTheShield) {
  std::vector<std::string> calls;
  ASSERT_NE(Open(PopupData(PopupType::YES_NO, "Sure?", [&] { calls.push_back("ok"); },
                           [&] { calls.push_back("cancel"); })),
            nullptr);
  // Both clicks are made directly, with no frame between them, so no shield can come up in time to
  // stop the second. The popup itself has to ignore it.
  Part("YesButton")->GetComponent<engine::Button>()->Click();
  Part("NoButton")->GetComponent<engine::Button>()->Click();
  ASSERT_TRUE(StepUntil([&] { return !PopupLoaded(); }));
  w.Step(30);
  EXPECT_EQ(calls, std::vector<std::string>{"ok"});
  // A second accepted click would have asked for another close, with Main next in line on the
  // stack.
  EXPECT_EQ(Manager::stackCount(), 1) << "the main screen stays";
  EXPECT_FALSE(journal.Has("Main.OnHidden"));
}

TEST_F(Popup, ThePanelGrowsWithItsMessageAndStaysOnTheScreen) {
  const std::string sentence = "Every doll keeps her outfit, her colours and her place in the showroom. ";
  std::string longText, overlongText;
  // One sentence is 72 characters long, so the long text has 432 and the overlong one 1080.
  for (int i = 0; i < 6; ++i) longText += sentence;
  for (int i = 0; i < 15; ++i) overlongText += sentence;
  // Carried from one round to the next. The texts run from short to long, so the height may not
  // fall; it may stay equal, because a panel that has reached the limit cannot grow further.
  float previousHeight = 0.f;
  for (const std::string& text : {std::string("Saved!"), longText, overlongText}) {
    SCOPED_TRACE(text.size());
    ASSERT_NE(Open(PopupData(PopupType::OK, text)), nullptr);
    auto* panel = w.Find("Popup/Canvas/Panel")->GetComponent<engine::RectTransform>();
    auto* message = Part("Message")->GetComponent<engine::Label>();
    const engine::TextMesh& laidOut = message->mesh();
    // Has to hold for the longest text too, where the panel's height is limited to 200 units less
    // than the screen's.
    EXPECT_FALSE(laidOut.truncated) << "the message is not cut";
    EXPECT_LE(laidOut.preferredHeight, message->rectTransform()->rect().height);
    EXPECT_LE(panel->rect().height, UiKit::Metrics::ScreenHeight - 200.f);
    EXPECT_GE(panel->rect().height, previousHeight);
    previousHeight = panel->rect().height;
    Manager::Close();
    ASSERT_TRUE(StepUntil([&] { return !PopupLoaded(); }));
  }
}
}  // namespace
