/*
 * Draws the rate popup and the internet gate in five languages, checks that their labels fit, and
 * saves a picture of each. SetUp stores the language and lets the base fixture open the main
 * screen, which RegisterMain replaces with a coloured backdrop. Each test then brings up its
 * popup, waits for it to settle, runs ExpectLabelsFit and ends with Save.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/localization/localization_controller.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/scene_animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "platform/reachability.h"
#include "services/internet/check_no_internet.h"
#include "services/internet/require_internet_controller.h"
#include "services/review/rate_popup_controller.h"
#include "tests/services/review/review_fixture.h"

namespace {

using Zel::View::Manager;

// Both popups over a main screen, as a player sees them, in one language.
class ReviewPicture : public ReviewWorld, public ::testing::WithParamInterface<const char*> {
 protected:
  // The Null backend reads back black, so pictures need the software one.
  ReviewPicture() : ReviewWorld(TestWorld::Rendering::Software) {}

  void SetUp() override {
    // Stored before the base SetUp, which registers localization and opens the first screen. The
    // world already exists by then, as the constructor builds it.
    engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, GetParam());
    ReviewWorld::SetUp();
    Manager::SetShieldColor(UiKit::Colors::Shield);
  }

  void RegisterMain() override {
    w.world().RegisterScene("Main", [this](engine::Scene) {
      engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
      engine::Image* background = UiKit::CreateImage(canvas->transform(), "Background", "", UiKit::Colors::Cream);
      UiKit::Stretch(background->rectTransform());
      for (int i = 0; i < 4; ++i) {
        engine::RectTransform* card = UiKit::CreatePanel(canvas->transform(), "Card" + std::to_string(i), {440.f, 560.f});
        // Two columns and two rows: card 0 sits at (-250, 330), card 1 at (250, 330), card 2 at
        // (-250, -310) and card 3 at (250, -310).
        card->SetAnchoredPosition({i % 2 == 0 ? -250.f : 250.f, 330.f - 640.f * static_cast<float>(i / 2)});
        engine::Image* swatch =
            UiKit::CreateImage(card, "Swatch", "UI/panel_header", i % 2 == 0 ? UiKit::Colors::Rose : UiKit::Colors::Lavender);
        UiKit::Stretch(swatch->rectTransform(), {0.f, 120.f}, {0.f, 0.f});
      }
      auto* controller = canvas->gameObject()->AddComponent<nav_test::ProbeController>();
      controller->sceneName = "Main";
      controller->journal = &journal;
      controller->ignoreBack = true;
      engine::RectTransform* content = UiKit::CreateRect(canvas->transform(), "Content");
      auto* animation = content->gameObject()->AddComponent<Zel::View::SceneDefaultAnimation>();
      animation->m_AnimationType = Zel::View::SceneDefaultAnimation::AnimationType::None;
      // Controller and animation refer to each other, so both links are set by hand here.
      controller->Animation = animation;
      animation->m_Controller = controller;
    });
  }

  // Every label shows its whole text inside its box, and none shows its key.
  void ExpectLabelsFit(const std::string& sceneName) {
    engine::Scene scene = engine::SceneManager::GetSceneByName(sceneName);
    // A fatal failure returns from this helper only; the calling test goes on and still saves its
    // picture.
    ASSERT_TRUE(scene.IsValid());
    for (engine::GameObject* root : scene.GetRootGameObjects())
      for (engine::Label* label : root->GetComponentsInChildren<engine::Label>(false)) {
        SCOPED_TRACE(label->gameObject()->name() + ": " + label->text());
        EXPECT_EQ(label->text().find("RATE_"), std::string::npos);
        EXPECT_EQ(label->text().find("INTERNET_"), std::string::npos);
        const engine::TextMesh& mesh = label->mesh();
        EXPECT_FALSE(mesh.truncated);
        // An overflowing label is not held in by its box, so its single line is measured instead,
        // with one unit of slack: a box 300 wide accepts up to 301.
        if (label->horizontalOverflow == engine::HorizontalWrapMode::Overflow) {
          EXPECT_EQ(mesh.lines.size(), 1u);
          EXPECT_LE(mesh.preferredWidth, label->rectTransform()->rect().width + 1.f);
        }
      }
  }

  void Save(const std::string& what) {
    auto screen = w.CaptureScreen();
    ASSERT_NE(screen, nullptr);
    // The language keeps the files apart, as in "rate_popup_German.png".
    EXPECT_FALSE(TestWorld::SavePng(*screen, what + "_" + GetParam()).empty());
  }
};

TEST_P(ReviewPicture, RatePopup) {
  bool shown = false;
  Manager::Add(RatePopupController::RATEPOPUP_SCENE_NAME, {}, [&shown] { shown = true; });
  ASSERT_TRUE(StepUntil([&] { return shown; }));
  // 72 frames at the default step. Tap works out the star's position once, so the panel should be
  // at rest first.
  w.StepSeconds(1.2);
  ASSERT_TRUE(w.Tap(std::string(RatePopupController::RATEPOPUP_SCENE_NAME) + "/Canvas/Panel/Star4"));
  w.Step(4);
  ExpectLabelsFit(RatePopupController::RATEPOPUP_SCENE_NAME);
  Save("rate_popup");
}

TEST_P(ReviewPicture, RequireInternet) {
  CreateInternetGateObjects();
  CheckNoInternet::SetRmcfRequireInternet(true);
  Reachability::Fake()->Set(engine::NetworkReachability::NotReachable);
  // The null check must come first, because the last clause dereferences the controller. Waiting
  // for the shield as well keeps the picture from being taken mid-transition.
  ASSERT_TRUE(StepUntil([] { return Manager::TopController() != nullptr && !Manager::IsActiveShield() &&
                                    Manager::TopController()->SceneName() == RequireInternetController::REQUIRE_INTERNET_SCENE_NAME; }));
  w.Step(12);
  ExpectLabelsFit(RequireInternetController::REQUIRE_INTERNET_SCENE_NAME);
  Save("require_internet");
}

// The language becomes the end of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Languages, ReviewPicture, ::testing::Values("English", "German", "Thai", "Arabic", "Japanese"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
