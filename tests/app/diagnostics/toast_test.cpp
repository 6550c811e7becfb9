#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/diagnostics/diagnostics.h"
#include "app/diagnostics/toast_message.h"
#include "app/ui_helpers/toast_message_custom.h"
#include "app/ui_kit.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

namespace {

// A tap reaches a button through an event system, so the tests that tap call this first. It is
// kept across scene loads, like the toasts it serves.
void AddEventSystem() {
  engine::GameObject* events = engine::GameObject::Create("EventSystem");
  events->AddComponent<engine::EventSystem>();
  engine::DontDestroyOnLoad(events);
}

// Null rendering is enough for tests that read state; the picture test asks for Software because
// it captures the screen. The package alone does not make the toast templates available, as the
// missing template tests use these same options.
TestWorld::Options ToastOptions(TestWorld::Rendering rendering = TestWorld::Rendering::Null) {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.engineSystems = true;
  options.rendering = rendering;
  return options;
}

std::vector<ToastMessage*> Toasts() { return engine::FindObjectsOfType<ToastMessage>(); }

std::string Current() {
  const auto& current = ToastMessageCustomManager::currentMessage();
  return current ? current->message : std::string("<none>");
}

std::string Shown() {
  ToastMessageCustom* toast = ToastMessageCustomManager::currentToast();
  return toast != nullptr ? toast->text->text() : std::string("<none>");
}

// Counts the entries of one type that contain the text, where Logged would only tell that there is
// one. The duplicate and queue tests need the exact number.
size_t LoggedCount(const TestWorld& w, engine::LogType type, const std::string& part) {
  size_t count = 0;
  for (const auto& entry : w.logs())
    if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
  return count;
}

TEST(ToastMessage, EachMessageGetsItsOwnWindowThatGoesAfterItsSecondsOrAtATapOfItsButton) {
  TestWorld w(ToastOptions());
  RegisterDiagnostics(w.world());
  AddEventSystem();
  ToastMessage::ShowMessage("Saved", 1.f);
  ToastMessage::ShowMessage("Also saved", 5.f);
  w.Step();
  ASSERT_EQ(Toasts().size(), 2u);
  EXPECT_EQ(Toasts()[0]->text(), "Saved");
  EXPECT_EQ(Toasts()[1]->text(), "Also saved");

  // The first toast's 1 second is over after the earlier frame and these 1.05 seconds, while the
  // second has almost 4 of its 5 seconds left.
  w.StepSeconds(1.05);
  ASSERT_EQ(Toasts().size(), 1u);
  EXPECT_EQ(Toasts()[0]->text(), "Also saved");

  // Both windows have the same path, so the tap waits until one is left and the path can mean only
  // that one.
  ASSERT_TRUE(w.Tap("DontDestroyOnLoad/ToastMessageCanvas/Pill/CloseButton"));
  w.Step();
  EXPECT_TRUE(Toasts().empty());
}

TEST(ToastMessage, AToastSurvivesASceneLoad) {
  TestWorld w(ToastOptions());
  RegisterDiagnostics(w.world());
  // The scene is empty and loaded in Single mode, which unloads the scenes before it, so a toast
  // found afterwards must have been kept outside them.
  w.world().RegisterScene("Next", [](engine::Scene) {});
  ToastMessage::ShowMessage("Still here", 5.f);
  w.world().LoadScene("Next", engine::LoadSceneMode::Single);
  w.Step(2);
  EXPECT_EQ(Toasts().size(), 1u);
}

TEST(ToastMessage, AMissingTemplateIsLoggedAndShowsNothing) {
  TestWorld w(ToastOptions());
  ToastMessage::ShowMessage("Lost", 5.f);
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "[No message prefab found] Lost"));
  EXPECT_TRUE(Toasts().empty());
}

TEST(ToastMessageCustom, EqualMessagesShowOnce) {
  TestWorld w(ToastOptions());
  RegisterDiagnostics(w.world());
  for (int i = 0; i < 3; ++i) ToastMessageCustomManager::ShowMessage({"No ad available"});
  // Three equal calls give one toast and two skips. The first message is on screen and not in the
  // queue, so the duplicate check has to look at the current message as well as the waiting ones.
  EXPECT_EQ(LoggedCount(w, engine::LogType::Log, "Duplicate message, will be skipped."), 2u);
  EXPECT_TRUE(ToastMessageCustomManager::messageQueue().empty());
  w.StepSeconds(3.1);
  EXPECT_EQ(Current(), "<none>");
  // The manager lets go of the message first; one more frame is given for the toast object itself
  // to disappear.
  w.Step();
  EXPECT_TRUE(engine::FindObjectsOfType<ToastMessageCustom>().empty());
}

TEST(ToastMessageCustom, AMessageEqualToOneWaitingInTheQueueIsDroppedToo) {
  TestWorld w(ToastOptions());
  RegisterDiagnostics(w.world());
  ToastMessageCustomManager::ShowMessage({"A"});
  ToastMessageCustomManager::ShowMessage({"B"});
  ToastMessageCustomManager::ShowMessage({"B"});
  // "A" is shown at once, the first "B" is queued and the second "B" is skipped, which makes one
  // log line of each kind and a queue of one.
  EXPECT_EQ(LoggedCount(w, engine::LogType::Log, "Message was queued."), 1u);
  EXPECT_EQ(LoggedCount(w, engine::LogType::Log, "Duplicate message, will be skipped."), 1u);
  ASSERT_EQ(ToastMessageCustomManager::messageQueue().size(), 1u);
  EXPECT_EQ(ToastMessageCustomManager::messageQueue()[0].message, "B");
}

TEST(ToastMessageCustom, DifferentMessagesShowOneAfterAnotherForAboutThreeSecondsOfRealTimeEach) {
  TestWorld w(ToastOptions());
  RegisterDiagnostics(w.world());
  engine::Time::SetTimeScale(0.f);  // a paused game still clears its toasts
  ToastMessageCustomManager::ShowMessage({"First"});
  ToastMessageCustomManager::ShowMessage({"Second"});
  ToastMessageCustomManager::ShowMessage({"Third"});
  EXPECT_EQ(LoggedCount(w, engine::LogType::Log, "Message was queued."), 2u);

  // Each toast is counted in frames of 1/60 s from the frame it appeared in.
  for (const char* expected : {"First", "Second", "Third"}) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(Current(), expected);
    EXPECT_EQ(Shown(), expected);
    ToastMessageCustom* toast = ToastMessageCustomManager::currentToast();
    ASSERT_NE(toast, nullptr);
    engine::Ref<engine::CanvasGroup> group = toast->canvasGroup.Get();
    int frames = 0;
    // The cap of 400 frames is over twice the expected 180. A toast that stays open therefore
    // fails the upper bound below and does not hang the test.
    while (Current() == expected && frames < 400) {
      w.Step();
      ++frames;
      if (frames == 114) {
        EXPECT_FLOAT_EQ(group->alpha, 1.f);  // 1.9 s: holding
      } else if (frames == 135) {
        EXPECT_NEAR(group->alpha, 0.5f, 0.07f);  // 2.25 s: half faded
      } else if (frames == 165) {
        EXPECT_FLOAT_EQ(group->alpha, 0.f);  // 2.75 s: gone, not yet closed
      }
    }
    // Three seconds at 60 frames a second are 180 frames; the range leaves one frame below and
    // three above for the frame in which the toast opens or closes.
    EXPECT_GE(frames, 179);
    EXPECT_LE(frames, 183);
  }
  EXPECT_EQ(Current(), "<none>");
  w.Step();
  EXPECT_TRUE(engine::FindObjectsOfType<ToastMessageCustom>().empty());
}

TEST(ToastMessageCustom, ItsButtonClosesItAndShowsTheNextAtOnce) {
  TestWorld w(ToastOptions());
  RegisterDiagnostics(w.world());
  AddEventSystem();
  ToastMessageCustomManager::ShowMessage({"First"});
  ToastMessageCustomManager::ShowMessage({"Second"});
  w.Step();
  ASSERT_TRUE(w.Tap("DontDestroyOnLoad/ToastMessageCustom/Card/CloseButton"));
  // Checked without a step in between: the tap itself has to close the first toast and open the
  // second.
  EXPECT_EQ(Current(), "Second");
  EXPECT_EQ(Shown(), "Second");
  EXPECT_TRUE(ToastMessageCustomManager::messageQueue().empty());
  // The second toast has its full three seconds from the tap.
  w.StepSeconds(2.9);
  EXPECT_EQ(Current(), "Second");
  // With the 2.9 seconds before, this makes 3.1 since the tap, just past the second toast's time.
  w.StepSeconds(0.2);
  EXPECT_EQ(Current(), "<none>");
}

TEST(ToastMessageCustom, AMissingTemplateIsLoggedAndDoesNotHoldUpLaterMessages) {
  TestWorld w(ToastOptions());
  ToastMessageCustomManager::ShowMessage({"First"});
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "[No message prefab found] First"));
  EXPECT_EQ(Current(), "<none>");
  ToastMessageCustomManager::ShowMessage({"Second"});
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "[No message prefab found] Second"));
  // The failed first message must not stay current, or the second would be queued behind a toast
  // that does not exist.
  EXPECT_FALSE(w.Logged(engine::LogType::Log, "Message was queued."));
  EXPECT_TRUE(ToastMessageCustomManager::messageQueue().empty());

  // A message the missing template dropped does not count as a duplicate later.
  RegisterDiagnostics(w.world());
  ToastMessageCustomManager::ShowMessage({"First"});
  EXPECT_EQ(Shown(), "First");
}

TEST(ToastMessageCustom, AToastDestroyedFromOutsideLetsTheQueueGoOnNextFrame) {
  TestWorld w(ToastOptions());
  RegisterDiagnostics(w.world());
  ToastMessageCustomManager::ShowMessage({"First"});
  ToastMessageCustomManager::ShowMessage({"Second"});
  // This goes round the manager's own way of closing, so the manager has to notice by itself that
  // its toast is gone before it can show the next message.
  engine::Destroy(ToastMessageCustomManager::currentToast()->gameObject());
  w.Step(2);
  EXPECT_EQ(Current(), "Second");
  EXPECT_EQ(Shown(), "Second");
}

TEST(ToastMessageCustom, TheQueueStartsEmptyInANewWorld) {
  TestWorld w(ToastOptions());
  RegisterDiagnostics(w.world());
  ToastMessageCustomManager::ShowMessage({"First"});
  ToastMessageCustomManager::ShowMessage({"Second"});
  // The manager is used through static calls, so its state could outlive a world. After a restart
  // neither the shown nor the waiting message may remain.
  w.Restart();
  EXPECT_EQ(Current(), "<none>");
  EXPECT_TRUE(ToastMessageCustomManager::messageQueue().empty());
}

TEST(ToastPictures, BothToastsOverAScreen) {
  TestWorld w(ToastOptions(TestWorld::Rendering::Software));
  RegisterDiagnostics(w.world());
  w.world().RegisterScene("Screen", [](engine::Scene) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
    engine::Image* backdrop = UiKit::CreateImage(canvas->rectTransform(), "Backdrop", "", UiKit::Colors::Cream);
    UiKit::Stretch(backdrop->rectTransform());
    engine::RectTransform* panel = UiKit::CreatePanel(canvas->rectTransform(), "Panel", {880.f, 900.f});
    UiKit::CreatePanelHeader(panel);
    engine::Label* title = UiKit::CreateLabel(panel, "Title", "Dress Room", UiKit::TextStyle::Title, UiKit::Colors::OnAccent);
    title->rectTransform()->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    title->rectTransform()->SetPivot({0.5f, 1.f});
    title->rectTransform()->SetSizeDelta({0.f, 136.f});
    title->rectTransform()->SetAnchoredPosition({0.f, 0.f});
    UiKit::CreateButton(panel, "Save", "Save");
  });
  w.world().LoadScene("Screen", engine::LoadSceneMode::Single);
  w.Step();
  ToastMessageCustomManager::ShowMessage({"No ad is ready yet. Please try again in a moment."});
  ToastMessage::ShowMessage("NullReferenceException: the room picture could not be loaded", 5.f);
  w.Step(2);
  auto screen = w.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "diagnostics_toasts");
  EXPECT_TRUE(picture::Shows(*screen, w.Find("DontDestroyOnLoad/ToastMessageCanvas/Pill")));
  EXPECT_TRUE(picture::EveryLabelFits(w.Find("DontDestroyOnLoad/ToastMessageCanvas")));

  for (ToastMessage* toast : Toasts()) toast->Close();
  ToastMessage::ShowMessage("Saved!", 5.f);
  w.Step(2);
  auto* pill = dynamic_cast<engine::RectTransform*>(w.Find("DontDestroyOnLoad/ToastMessageCanvas/Pill")->transform());
  EXPECT_LT(pill->sizeDelta().x, 500.f);  // a short message gets a small pill
  EXPECT_FLOAT_EQ(pill->sizeDelta().y, 112.f);
  screen = w.CaptureScreen();
  TestWorld::SavePng(*screen, "diagnostics_toast_short");
  EXPECT_TRUE(picture::Shows(*screen, pill->gameObject()));
  EXPECT_TRUE(picture::Fits(pill->gameObject()->GetComponentInChildren<engine::Label>(false)));
}

}  // namespace
