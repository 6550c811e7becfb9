#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "app/popup/popup_controller.h"
#include "engine/core/file.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "services/review/in_app_review.h"
#include "services/review/rate_popup_controller.h"
#include "services/review/rate_slider.h"
#include "services/review/review_runner.h"
#include "tests/services/review/review_fixture.h"

namespace {

using Zel::View::Manager;

constexpr const char* kScene = RatePopupController::RATEPOPUP_SCENE_NAME;

class RatePopup : public ReviewWorld {
 protected:
  // Adds the popup scene with the given opening data and steps until the shown callback has run.
  // The result is null if the top controller is not a rating popup.
  RatePopupController* Open(std::any data = {}) {
    bool shown = false;
    Manager::Add(kScene, std::move(data), [&shown] { shown = true; });
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
    // functions.
    EXPECT_TRUE(StepUntil([&] { return shown; }));
    return dynamic_cast<RatePopupController*>(Manager::TopController());
  }
  std::string Part(const std::string& name) const { return std::string(kScene) + "/Canvas/Panel/" + name; }
  // Adds up the active flags of the Lit objects under Star1 to Star5. Each one must exist, as the
  // found object is used without a check.
  int LitStars() {
    int lit = 0;
    for (int i = 1; i <= 5; ++i) lit += w.Find(Part("Star" + std::to_string(i) + "/Lit"))->activeSelf();
    return lit;
  }
  bool Closed() { return !Loaded(kScene); }
  // Falls back to 0, so a preference that was never written reads as not reviewed.
  int HasReviewed() { return engine::PlayerPrefs::GetInt(RatePopupController::PREF_HAS_REVIEWED, 0); }
};

TEST_F(RatePopup, FourStarsAndRateLogsTheRatingRemembersItAndCloses) {
  RatePopupController* popup = Open();
  ASSERT_NE(popup, nullptr);
  // The popup opens with the full rating, so rating without touching a star counts as five.
  EXPECT_EQ(LitStars(), 5);
  ASSERT_TRUE(w.Tap(Part("Star4")));
  EXPECT_FLOAT_EQ(popup->rateSlider.Get()->value(), 4.f);
  EXPECT_EQ(LitStars(), 4);
  // Choosing a star stores nothing yet; only the rate button does.
  EXPECT_EQ(HasReviewed(), 0);

  ASSERT_TRUE(w.Tap(Part("RateButton")));
  EXPECT_TRUE(analytics().Logged("Rate_Rated_4"));
  EXPECT_EQ(analytics().Count("Rate_Rated_4"), 1);
  EXPECT_EQ(HasReviewed(), 1);
  EXPECT_TRUE(StepUntil([&] { return Closed(); }));
  EXPECT_EQ(Manager::stackCount(), 1);
}

TEST_F(RatePopup, TheReviewShowsAfterThePopupHasClosed) {
  Open();
  ASSERT_EQ(review().pendingRequests(), 1);  // fetched in advance when the popup starts
  ASSERT_TRUE(w.Tap(Part("RateButton")));
  ASSERT_TRUE(StepUntil([&] { return Closed(); }));

  // The request is answered only now, with the popup's scene already gone, so the wait for it must
  // live outside the popup.
  ASSERT_TRUE(review().AnswerRequest());
  ASSERT_TRUE(StepUntil([&] { return review().launched.size() == 1u; }, 10));
  EXPECT_EQ(review().launched[0].token, "fake-review");
  ASSERT_TRUE(review().AnswerLaunch());
  w.Step(2);
  // Longer than the one second after which the web page follows a failed launch, so a late store
  // page would be caught too.
  w.StepSeconds(1.5);
  EXPECT_TRUE(urls().opened.empty());
}

TEST_F(RatePopup, AFailedLaunchOpensTheStorePageAfterThePopupHasClosed) {
  Open();
  ASSERT_TRUE(review().AnswerRequest());
  w.Step();
  ASSERT_TRUE(w.Tap(Part("RateButton")));
  ASSERT_TRUE(StepUntil([&] { return review().pendingLaunches() == 1; }));
  ASSERT_TRUE(StepUntil([&] { return Closed(); }));
  // The launch is still unanswered, and the store must not open before it is known to have failed.
  EXPECT_TRUE(urls().opened.empty());

  ASSERT_TRUE(review().AnswerLaunch("ErrorLaunchingFlow"));
  w.Step(2);
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "In app review: ErrorLaunchingFlow"));
  // Asserted because front() on an empty list is undefined.
  ASSERT_FALSE(urls().opened.empty());
  EXPECT_NE(urls().opened.front().find("details?id="), std::string::npos);
  // No store app takes the link here, so the web page follows a second later.
  w.StepSeconds(1.2);
  ASSERT_EQ(urls().opened.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(urls().opened.back().rfind("https://", 0), 0u);
}

TEST_F(RatePopup, AFailedFetchSendsThePlayerToTheStoreOnceTheWaitIsOver) {
  Open();
  ASSERT_TRUE(w.Tap(Part("RateButton")));
  ASSERT_TRUE(review().AnswerRequest("PlayStoreNotFound"));
  ASSERT_TRUE(StepUntil([&] { return Closed(); }));
  // Stays inside the five-second wait for the review information; the further 1.5 seconds bring
  // the total to at least 5.5 and past it. The failed request alone does not send the player to
  // the store early.
  w.StepSeconds(4.0);
  EXPECT_TRUE(urls().opened.empty());
  w.StepSeconds(1.5);
  EXPECT_EQ(review().launched.size(), 0u);
  EXPECT_FALSE(urls().opened.empty());
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "Wait for review flow timeout"));
}

TEST_F(RatePopup, TheNotNowButtonAppearsAfterASecond) {
  Open();
  engine::GameObject* notNow = w.Find(Part("NotNowButton"));
  // The button is found although it is inactive, so its absence would show here and not as a
  // hidden button.
  ASSERT_NE(notNow, nullptr);
  EXPECT_FALSE(notNow->activeSelf());
  w.StepSeconds(0.9);
  EXPECT_FALSE(notNow->activeSelf());
  // 0.9 and then 0.2 seconds enclose the one-second mark, at 0.9 and 1.1.
  w.StepSeconds(0.2);
  EXPECT_TRUE(notNow->activeSelf());
}

TEST_F(RatePopup, AfterARatingTheFinishRecordOpensAsTheGenericPopup) {
  bool ok = false;
  // Passed as opening data, this record describes what follows the rating popup. After a rating it
  // is shown as a popup of its own, and its callback waits for that popup's button.
  PopupData finish(PopupType::OK, "Thank you!", "Your stars make our day.", [&ok] { ok = true; });
  Open(finish);
  ASSERT_TRUE(w.Tap(Part("RateButton")));
  ASSERT_TRUE(StepUntil([&] { return Loaded(PopupController::POPUP_SCENE_NAME) && Closed(); }));
  ASSERT_TRUE(StepUntil([] { return dynamic_cast<PopupController*>(Manager::TopController()) != nullptr; }));
  auto* generic = dynamic_cast<PopupController*>(Manager::TopController());
  ASSERT_NE(generic->popupData(), nullptr);
  EXPECT_EQ(generic->popupData()->title, "Thank you!");
  // Opening the generic popup must not run the callback by itself.
  EXPECT_FALSE(ok);
}

TEST_F(RatePopup, WithoutARatingTheFinishRecordRunsItsOk) {
  bool ok = false;
  Open(PopupData(PopupType::OK, "Thank you!", "", [&ok] { ok = true; }));
  // The button is hidden for the first second, so a tap before this would not reach it.
  w.StepSeconds(1.1);
  ASSERT_TRUE(w.Tap(Part("NotNowButton")));
  ASSERT_TRUE(StepUntil([&] { return Closed(); }));
  // Without a rating the callback runs directly, and the generic popup is never loaded.
  EXPECT_TRUE(ok);
  EXPECT_EQ(LoadCount(PopupController::POPUP_SCENE_NAME), 0);
  EXPECT_EQ(HasReviewed(), 0);
  // Five is the rating on opening, so this is the event a wrongly counted rating would log.
  EXPECT_FALSE(analytics().Logged("Rate_Rated_5"));
}

TEST_F(RatePopup, OtherOpeningDataIsNoFinishRecord) {
  RatePopupController* popup = Open(std::string("showroom"));
  // The opening data may hold any type; a string is not a PopupData, so no finish record is set
  // and no popup follows the rating.
  EXPECT_FALSE(popup->onRateFinish.has_value());
  ASSERT_TRUE(w.Tap(Part("RateButton")));
  ASSERT_TRUE(StepUntil([&] { return Closed(); }));
  w.Step(10);
  EXPECT_EQ(LoadCount(PopupController::POPUP_SCENE_NAME), 0);
}

TEST_F(RatePopup, ADoubleTapRatesOnce) {
  RatePopupController* popup = Open();
  // Called directly, both within one frame, so the popup has had no step in which to close between
  // them. The second call must neither log again nor disturb the closing.
  popup->OnRateButton();
  popup->OnRateButton();
  EXPECT_EQ(analytics().Count("Rate_Rated_5"), 1);
  ASSERT_TRUE(StepUntil([&] { return Closed(); }));
  EXPECT_EQ(Manager::stackCount(), 1);
}

TEST(RateStars, EventNamesPrintWholeNumbersWithoutDecimals) {
  EXPECT_EQ(RatePopupController::FormatStars(4.f), "4");
  EXPECT_EQ(RatePopupController::FormatStars(0.f), "0");
  // A fraction is kept; only whole numbers lose their decimals, so 4.0 becomes "4" and the event
  // reads Rate_Rated_4.
  EXPECT_EQ(RatePopupController::FormatStars(2.5f), "2.5");
}

// A slider and five star images built by hand, without the popup's scene. The world is a member
// and so exists before SetUp creates objects in it; slider and rate point at components of those
// objects.
class RateSliderStars : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* root = engine::GameObject::Create("Stars");
    root->AddComponent<engine::RectTransform>();
    slider = root->AddComponent<engine::Slider>();
    // One unit for each star, so that the value 5 can be reached.
    slider->SetMaxValue(5.f);
    rate = root->AddComponent<RateSlider>();
    // Slider and stars are wired up before the first step, because the component reads them when
    // it starts.
    rate->m_Slider = slider;
    for (int i = 0; i < 5; ++i) {
      engine::GameObject* star = engine::GameObject::Create("Star" + std::to_string(i), root->transform());
      star->AddComponent<engine::RectTransform>();
      rate->stars.push_back(star->AddComponent<engine::Image>());
    }
  }
  int Lit() const {
    int lit = 0;
    for (const auto& star : rate->stars) lit += star.Get()->gameObject()->activeSelf();
    return lit;
  }
  // The stars' states in list order, which shows which ones are lit where Lit gives only how many.
  std::vector<bool> Pattern() const {
    std::vector<bool> pattern;
    for (const auto& star : rate->stars) pattern.push_back(star.Get()->gameObject()->activeSelf());
    return pattern;
  }

  TestWorld w;
  engine::Slider* slider = nullptr;
  RateSlider* rate = nullptr;
};

TEST_F(RateSliderStars, LightsTheWholeNumberOfStarsOfTheValue) {
  w.Step();  // the first start lights the slider's value: 0
  EXPECT_EQ(Lit(), 0);
  // Fractions are cut off, not rounded: 0.99 lights none and 2.7 lights two. The values from 5 to
  // 3 to 0 go down, so stars must also be switched off again.
  const std::pair<float, int> cases[] = {{0.f, 0}, {0.99f, 0}, {1.f, 1}, {2.7f, 2}, {4.f, 4}, {5.f, 5}, {3.f, 3}, {0.f, 0}};
  for (const auto& [value, lit] : cases) {
    slider->SetValue(value);
    EXPECT_EQ(Lit(), lit) << value;
  }
  slider->SetValue(2.f);
  // The stars fill from the front of the list.
  EXPECT_EQ(Pattern(), (std::vector<bool>{true, true, false, false, false}));
}

// Drives the review component alone. After SetUp its request is pending, and each test decides
// when and how the fake client answers.
class Review : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    engine::GameObject* object = engine::GameObject::Create("Review");
    component = object->AddComponent<InAppReview>();
    w.Step();  // starts: asks for the review information
  }
  // The console setting is not part of the world, so it is put back for the tests that follow.
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }
  FakeReviewClient& fake() { return *ReviewClient::Fake(); }

  TestWorld w;
  InAppReview* component = nullptr;
};

TEST_F(Review, FetchesWhenItStartsAndKeepsTheInformation) {
  ASSERT_EQ(fake().pendingRequests(), 1);
  EXPECT_EQ(component->state().isRequestingReview, InAppReview::RequestState::Requesting);
  ASSERT_TRUE(fake().AnswerRequest());
  EXPECT_FALSE(component->state()._playReviewInfo.has_value());  // handed over on the main thread
  w.Step();
  EXPECT_EQ(component->state().isRequestingReview, InAppReview::RequestState::Finished);
  ASSERT_TRUE(component->state()._playReviewInfo.has_value());
}

TEST_F(Review, AfterAFailedFetchAShowWaitsTheFullFiveSeconds) {
  ASSERT_TRUE(fake().AnswerRequest("ErrorRequestingFlow"));
  w.Step();
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "In app review: ErrorRequestingFlow"));
  // A failed fetch leaves the state at Requesting. A later show therefore cannot tell it from a
  // fetch under way and waits until the limit.
  EXPECT_EQ(component->state().isRequestingReview, InAppReview::RequestState::Requesting);

  std::optional<bool> result;
  double answeredAt = -1.0;
  const double start = engine::Time::realtimeSinceStartupAsDouble();
  // The callback notes the time itself, so the measured wait ends at the answer and not after a
  // later step.
  component->ShowReview([&](bool success) {
    result = success;
    answeredAt = engine::Time::realtimeSinceStartupAsDouble();
  });
  // The frame limit only keeps a missing answer from looping forever; the check below then fails.
  for (int i = 0; i < 600 && !result; ++i) w.Step();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(*result);
  EXPECT_GE(answeredAt - start, InAppReview::kWaitLimit);
  // The upper bound leaves a tenth of a second for the frame in which the limit is noticed.
  EXPECT_LT(answeredAt - start, InAppReview::kWaitLimit + 0.1);
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "Wait for review flow timeout"));
  EXPECT_TRUE(fake().launched.empty());
}

TEST_F(Review, ASecondShowAfterASuccessfulOneFailsAtOnce) {
  ASSERT_TRUE(fake().AnswerRequest());
  w.Step();
  std::vector<bool> results;
  component->ShowReview([&](bool success) { results.push_back(success); });
  // No step is needed: the information is already there, so the launch is requested inside the
  // call.
  ASSERT_EQ(fake().pendingLaunches(), 1);
  ASSERT_TRUE(fake().AnswerLaunch());
  w.Step();
  ASSERT_EQ(results, std::vector<bool>{true});

  component->ShowReview([&](bool success) { results.push_back(success); });
  // The first show used up the information. The second answers false at once, with no new launch
  // and no new request.
  EXPECT_EQ(results, (std::vector<bool>{true, false}));  // inside the call: nothing to wait for
  EXPECT_EQ(fake().launched.size(), 1u);
  EXPECT_EQ(fake().requestCount, 1);
}

TEST_F(Review, AShowWaitsForAFetchStillUnderWay) {
  std::optional<bool> result;
  component->ShowReview([&](bool success) { result = success; });
  // Well inside the wait limit, so the show must still be waiting and not have given up.
  w.StepSeconds(2.0);
  EXPECT_FALSE(result.has_value());
  ASSERT_TRUE(fake().AnswerRequest());
  ASSERT_TRUE(nav_test::StepUntil(w, [&] { return fake().pendingLaunches() == 1; }, 10));
  ASSERT_TRUE(fake().AnswerLaunch("ErrorLaunchingFlow"));
  w.Step(2);
  // The fetch succeeded, so this false comes from the failed launch and not from the timeout.
  EXPECT_EQ(result, std::optional<bool>(false));
}

TEST_F(Review, AnAnswerAfterTheComponentHasGoneTouchesNothing) {
  // The component goes while its request is still open. The client can still answer, and the next
  // step must cope with an answer that has no receiver.
  engine::Destroy(component->gameObject());
  w.Step();
  EXPECT_TRUE(fake().AnswerRequest());
  w.Step();
}

TEST_F(Review, TheRunnerTakesOverAFetchUnderWay) {
  ReviewRunner* runner = ReviewRunner::Instance();
  ASSERT_NE(runner, nullptr);
  w.Step();
  runner->Run(component);
  // The component is destroyed right after the hand-over, so from here on only the runner can
  // bring the request to a launch.
  engine::Destroy(component->gameObject());
  w.Step();
  ASSERT_TRUE(fake().AnswerRequest());
  ASSERT_TRUE(nav_test::StepUntil(w, [&] { return fake().pendingLaunches() == 1; }, 10));
  // The runner went on with the component's request; asking anew would make this 2.
  EXPECT_EQ(fake().requestCount, 1);
  EXPECT_EQ(ReviewRunner::Instance(), runner);
}

}  // namespace

namespace {

// The runner against the desktop stand-ins, whose answers come from their own threads.
TEST(ReviewOnTheDesktop, AFailedLaunchOpensTheStorePage) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "pellimore_review_desktop";
  // The folder name is fixed, so leftovers of an interrupted run are cleared first.
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(TestWorld::BakedPackage() / "Services" / "outreach.json", folder / "outreach.json");
  // Zero waits keep the test short, and the launch error forces the way to the store page.
  ASSERT_TRUE(engine::File::WriteAllText(folder / "review.json",
                                         R"({"requestSeconds": 0, "launchSeconds": 0, "launchError": "ErrorLaunchingFlow"})"));
  TestWorld::Options options;
  options.localServices = true;
  options.servicesPath = folder;
  TestWorld w(options);
  engine::Debug::SetConsoleEnabled(false);

  ReviewRunner* runner = ReviewRunner::Instance();
  w.Step();
  // There is no component to take over from here, yet the runner must still get as far as a
  // launch.
  runner->Run(nullptr);
  const fs::path opened = w.dataPath() / "services" / "opened_urls.jsonl";
  for (int i = 0; i < 400 && !engine::File::Exists(opened); ++i) {
    w.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::optional<std::string> record = engine::File::ReadAllText(opened);
  ASSERT_TRUE(record.has_value());
  EXPECT_NE(record->find("details?id="), std::string::npos);
  const std::optional<std::string> review = engine::File::ReadAllText(w.dataPath() / "services" / "review.jsonl");
  ASSERT_TRUE(review.has_value());
  // The review record shows that a launch was really tried before the store page was opened.
  EXPECT_NE(review->find("\"launch\""), std::string::npos);
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "In app review: ErrorLaunchingFlow"));
  engine::Debug::SetConsoleEnabled(true);
  fs::remove_all(folder);
}

}  // namespace
