#include <gtest/gtest.h>

#include <string>

#include "engine/core/player_prefs.h"
#include "engine/render/texture.h"
#include "platform/reachability.h"
#include "services/internet/check_no_internet.h"
#include "services/internet/require_internet_controller.h"
#include "services/register_review.h"
#include "services/review/rate_popup_controller.h"
#include "tests/support/picture_checks.h"
#include "tests/support/screens/screen_test.h"

namespace {

using Zel::View::Manager;

// Both popups over the hub, as a player sees them, in one language.
class ReviewPicture : public ScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  ReviewPicture() : ScreenTest(Drawn(GetParam())) {}
  std::string Name(const std::string& what) const { return what + "_" + GetParam(); }
};

TEST_P(ReviewPicture, RatePopupLightsTheStarsUpToTheOneTapped) {
  ASSERT_NE(Open<Scenes::RatePopup>(), nullptr);
  w.StepSeconds(1.2);
  const auto allStars = Capture();
  ASSERT_TRUE(Tap("RatePopup/Canvas/Panel/Star4"));
  const auto fourStars = Capture(Name("rate_popup"));
  ASSERT_NE(fourStars, nullptr);

  EXPECT_TRUE(picture::EveryLabelFits(Find("RatePopup/Canvas")));
  for (const char* part : {"Heart", "Star1", "Star5", "RateButton", "NotNowButton/Label", "Title", "Message"}) {
    const std::string path = std::string(part) == "Title" ? "RatePopup/Canvas/Panel/Header/Title"
                                                          : std::string("RatePopup/Canvas/Panel/") + part;
    EXPECT_TRUE(picture::Shows(*fourStars, Find(path)));
  }
  EXPECT_TRUE(picture::Differ(*allStars, *fourStars, picture::RegionOf(Find("RatePopup/Canvas/Panel/Star5"))))
      << "the fifth star goes out";
  EXPECT_TRUE(picture::Same(*allStars, *fourStars, picture::RegionOf(Find("RatePopup/Canvas/Panel/Star4"))))
      << "the fourth stays lit";
}

TEST_P(ReviewPicture, RequireInternetShowsWhyAndHowToGoOn) {
  CheckNoInternet::SetRmcfRequireInternet(true);
  Reachability::Fake()->Set(engine::NetworkReachability::NotReachable);
  ASSERT_TRUE(StepUntil([] { return Manager::TopController() != nullptr && !Manager::IsActiveShield() &&
                                    Manager::TopController()->SceneName() == Scenes::RequireInternet::name; }));
  const auto screen = Capture(Name("require_internet"));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(picture::EveryLabelFits(Find("RequireInternet/Canvas")));
  for (const char* part : {"Header/Title", "Icon", "Message", "RetryButton"})
    EXPECT_TRUE(picture::Shows(*screen, Find(std::string("RequireInternet/Canvas/Panel/") + part)));
}

// The language becomes the end of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Languages, ReviewPicture, ::testing::Values("English", "German", "Thai", "Arabic", "Japanese"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
