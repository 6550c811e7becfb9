#include <gtest/gtest.h>

#include <string>

#include "app/theme/theme_manager.h"
#include "app/ui_kit.h"
#include "app/view/scene_animation.h"
#include "app/view/screen_kit.h"
#include "engine/core/debug.h"
#include "engine/input/input_driver.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/app/navigation_harness.h"

namespace {

using Zel::View::Manager;
using Zel::View::PayloadNeed;
using Zel::View::ScreenDef;

struct Note {
  std::string text;
};

namespace KitScenes {
struct Hub : Zel::View::MainScene<> { static constexpr const char* name = "KitHub"; };
struct Notice : Zel::View::PopupScene<Note> { static constexpr const char* name = "KitNotice"; };
struct Receipt : Zel::View::PopupScene<Note, PayloadNeed::Required> { static constexpr const char* name = "KitReceipt"; };
struct Sticky : Zel::View::PopupScene<> { static constexpr const char* name = "KitSticky"; };
struct Wardrobe : Zel::View::ThemedPopupScene<> { static constexpr const char* name = "KitWardrobe"; };
}  // namespace KitScenes

nav_test::Journal* g_journal = nullptr;

// Writes its lifecycle into the journal as "<scene>.<step>", with the payload's text when
// the screen takes one.
template <class S>
class JournalScreen : public Zel::View::Screen<S> {
 public:
  void OnOpen() override {
    std::string line = this->SceneName() + ".OnOpen";
    if constexpr (!std::is_void_v<typename S::Payload>)
      line += "(" + (this->payload() ? this->payload()->text : std::string("none")) + ")";
    g_journal->Add(line);
  }
  void OnShown() override { g_journal->Add(this->SceneName() + ".OnShown"); }
  void OnHidden() override { g_journal->Add(this->SceneName() + ".OnHidden"); }
  void OnReFocus() override { g_journal->Add(this->SceneName() + ".OnReFocus"); }
};

// A card with a button "Close" in the middle of the screen.
template <class S>
void RegisterCardScreen(engine::World& world, ScreenDef def = {}) {
  Zel::View::RegisterScreen<S, JournalScreen<S>>(world, std::move(def), [](Zel::View::ScreenBuild<JournalScreen<S>>& s) {
    engine::RectTransform* card = UiKit::CreatePanel(&s.root, "Panel", {600.f, 400.f});
    UiKit::CreateLabel(card, "Theme", s.theme);
    s.animated = card;
  });
}

class ScreenKit : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    g_journal = &journal;
    Zel::View::RegisterScreen<KitScenes::Hub, JournalScreen<KitScenes::Hub>>(w.world(), {}, {});
    RegisterCardScreen<KitScenes::Notice>(w.world());
    RegisterCardScreen<KitScenes::Receipt>(w.world());
    RegisterCardScreen<KitScenes::Sticky>(w.world(), ScreenDef().IgnoringBackKey());
    Zel::View::Open<KitScenes::Hub>();
    ASSERT_TRUE(StepUntilLine("KitHub.OnShown"));
    journal.Clear();
  }
  void TearDown() override {
    g_journal = nullptr;
    engine::Debug::SetConsoleEnabled(true);
  }

  static TestWorld::Options Options() {
    TestWorld::Options options = nav_test::NavigationOptions();
    options.packagePath = TestWorld::BakedPackage();
    return options;
  }
  bool StepUntilLine(const std::string& line, int limit = 120) {
    return nav_test::StepUntil(w, [&] { return journal.Has(line); }, limit);
  }
  int Errors() const {
    int count = 0;
    for (const auto& entry : w.logs()) count += entry.type == engine::LogType::Error;
    return count;
  }

  TestWorld w{Options()};
  nav_test::Journal journal;
};

TEST_F(ScreenKit, ARegisteredScreenOpensShowsTakesTheBackKeyAndCloses) {
  Zel::View::Open<KitScenes::Notice>(Note{"hello"});
  ASSERT_TRUE(StepUntilLine("KitNotice.OnShown"));
  EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"KitNotice.OnOpen(hello)", "KitNotice.OnShown"}));
  EXPECT_EQ(Manager::stackCount(), 2);

  // The kit built the canvas, its scaler, the card's animation and the popup's shield.
  auto* controller = dynamic_cast<JournalScreen<KitScenes::Notice>*>(Manager::TopController());
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->Canvas(), nullptr);
  EXPECT_EQ(controller->Canvas()->sortingOrder, 1);
  ASSERT_NE(controller->Shield(), nullptr);
  ASSERT_TRUE(controller->Animation);
  EXPECT_EQ(controller->Animation->gameObject()->name(), "Panel");
  EXPECT_EQ(w.Find("KitNotice/Canvas/Panel/Theme")->GetComponent<engine::Label>()->text(), "default");

  journal.Clear();
  w.input().PressBack();
  ASSERT_TRUE(StepUntilLine("KitNotice.OnHidden"));
  w.Step(2);
  EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"KitNotice.OnHidden", "KitHub.OnReFocus"}));
  EXPECT_EQ(Manager::stackCount(), 1);
  EXPECT_FALSE(w.world().GetSceneByName("KitNotice").IsValid());
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ScreenKit, AScreenThatIgnoresTheBackKeyStaysOpen) {
  Zel::View::Open<KitScenes::Sticky>();
  ASSERT_TRUE(StepUntilLine("KitSticky.OnShown"));
  w.input().PressBack();
  w.Step(30);
  EXPECT_FALSE(journal.Has("KitSticky.OnHidden"));
  EXPECT_EQ(Manager::stackCount(), 2);
}

TEST_F(ScreenKit, MainScreensKeepTheirContentInTheSafeArea) {
  EXPECT_NE(w.Find("KitHub/Canvas/SafeArea"), nullptr);
  EXPECT_EQ(w.Find("KitNotice/Canvas/SafeArea"), nullptr);
}

TEST_F(ScreenKit, PayloadsThatAreMissingOrOfAnotherTypeAreLoggedWithTheScreenAndTheType) {
  struct Case {
    const char* scene;
    std::any payload;
    const char* opened;
    const char* error;  // null: none
  };
  const Case cases[] = {
      {"KitNotice", {}, "KitNotice.OnOpen(none)", nullptr},
      {"KitReceipt", {}, "KitReceipt.OnOpen(none)", "\"KitReceipt\" opened without its Note"},
      {"KitReceipt", std::string("text"), "KitReceipt.OnOpen(none)", "\"KitReceipt\" takes a Note"},
      {"KitReceipt", std::make_shared<Note>(Note{"shared"}), "KitReceipt.OnOpen(shared)", nullptr},
      {"KitSticky", Note{"stray"}, "KitSticky.OnOpen", "\"KitSticky\" takes no payload"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene + std::string(" ") + c.opened);
    journal.Clear();
    w.ClearLogs();
    Manager::Add(c.scene, c.payload);
    ASSERT_TRUE(StepUntilLine(std::string(c.scene) + ".OnShown"));
    EXPECT_TRUE(journal.Has(c.opened));
    EXPECT_EQ(Errors(), c.error ? 1 : 0);
    if (c.error) {
      EXPECT_TRUE(w.Logged(engine::LogType::Error, c.error));
    }
    Manager::Close();
    ASSERT_TRUE(StepUntilLine(std::string(c.scene) + ".OnHidden"));
    w.Step(2);
  }
}

TEST_F(ScreenKit, AnUnregisteredNameIsLoggedOnceAndChangesNothing) {
  w.ClearLogs();
  Manager::Add("KitNowhere");
  EXPECT_FALSE(Manager::Load("KitNowhereMain"));
  w.Step(30);
  EXPECT_EQ(Errors(), 2);
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "\"KitNowhere\""));
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "\"KitNowhereMain\""));
  EXPECT_EQ(Manager::stackCount(), 1);
  EXPECT_EQ(Manager::MainController()->SceneName(), "KitHub");
  EXPECT_FALSE(Manager::IsActiveShield()) << "no shield left up by the refused popup";
}

TEST_F(ScreenKit, AThemedScreenOpensItsThemesVariantOrTheDefaultOne) {
  RegisterThemes(w.world());
  RegisterCardScreen<KitScenes::Wardrobe>(w.world(), ScreenDef().ForThemes({"halloween"}));
  EXPECT_TRUE(w.world().IsSceneRegistered("KitWardrobe_default"));
  EXPECT_TRUE(w.world().IsSceneRegistered("KitWardrobe_halloween"));
  EXPECT_FALSE(w.world().IsSceneRegistered("KitWardrobe_christmas"));
  struct Case {
    const char* theme;
    const char* variant;
  };
  for (const Case c : {Case{"halloween", "KitWardrobe_halloween"}, Case{"christmas", "KitWardrobe_default"},
                       Case{"default", "KitWardrobe_default"}}) {
    SCOPED_TRACE(c.theme);
    ThemeManager::Instance()->SetTheme(c.theme, false);
    EXPECT_EQ(Zel::View::SceneNameOf<KitScenes::Wardrobe>(), c.variant);
    journal.Clear();
    Zel::View::Open<KitScenes::Wardrobe>();
    ASSERT_TRUE(StepUntilLine(std::string(c.variant) + ".OnShown"));
    EXPECT_EQ(w.Find(std::string(c.variant) + "/Canvas/Panel/Theme")->GetComponent<engine::Label>()->text(),
              std::string(c.variant).substr(std::string("KitWardrobe_").size()));
    Manager::Close();
    ASSERT_TRUE(StepUntilLine(std::string(c.variant) + ".OnHidden"));
    w.Step(2);
  }
}

TEST_F(ScreenKit, AThemedScreenWithoutAListHasAVariantForEveryTheme) {
  RegisterCardScreen<KitScenes::Wardrobe>(w.world());
  for (const char* theme : {"default", "halloween", "christmas"})
    EXPECT_TRUE(w.world().IsSceneRegistered(std::string("KitWardrobe_") + theme)) << theme;
}

}  // namespace
