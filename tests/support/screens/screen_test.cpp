#include "tests/support/screens/screen_test.h"

#include <algorithm>
#include <span>

#include "app/audio/register_audio.h"
#include "app/diagnostics/diagnostics.h"
#include "app/loading/loading_anywhere.h"
#include "app/loading/loading_content.h"
#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "app/maintenance/register_maintenance.h"
#include "app/popup/popup_controller.h"
#include "app/settings/setting_scenes.h"
#include "app/theme/theme_manager.h"
#include "app/ui_kit.h"
#include "app/view/manager_object.h"
#include "app/view/scene_animation.h"
#include "app/view/screen_kit.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/input/input_driver.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "platform/analytics_client.h"
#include "services/register_services.h"
#include "showroom/showroom_controller.h"

namespace {

// The hub's stand-in; journals its steps.
class StandInHub : public Zel::View::Screen<Scenes::Showroom> {
 public:
  Journal* journal = nullptr;  // not owning: the fixture's, which outlives the world

  void OnOpen() override {
    const ShowroomSceneData* data = payload();
    Write("OnOpen(" + (data != nullptr ? data->preScene : std::string("none")) + ")");
  }
  void OnShown() override { Write("OnShown"); }
  void OnReFocus() override { Write("OnReFocus"); }
  void OnHidden() override { Write("OnHidden"); }

 private:
  void Write(const std::string& step) {
    if (journal != nullptr) journal->Add(std::string(Scenes::Showroom::name) + "." + step);
  }
};

}  // namespace

void RegisterStandInHub(engine::World& world, Journal& journal) {
  if (world.IsSceneRegistered(Scenes::Showroom::name)) return;
  Zel::View::RegisterScreen<Scenes::Showroom, StandInHub>(
      world, Zel::View::ScreenDef().IgnoringBackKey(), [&journal](Zel::View::ScreenBuild<StandInHub>& s) {
        s.controller.journal = &journal;
        engine::Image* backdrop = UiKit::CreateImage(&s.root, "Backdrop", "", UiKit::Colors::Cream);
        UiKit::Stretch(backdrop->rectTransform());
        backdrop->transform()->SetAsFirstSibling();
        const engine::Color colours[] = {UiKit::Colors::Rose, UiKit::Colors::Lavender, UiKit::Colors::Mint,
                                         UiKit::Colors::Butter, UiKit::Colors::Sky,     UiKit::Colors::Coral};
        std::vector<engine::RectTransform*> cards;
        for (int i = 0; i < 6; ++i) {
          engine::RectTransform* card = UiKit::CreatePanel(&s.content, "Card" + std::to_string(i), {440.f, 420.f});
          engine::Image* swatch = UiKit::CreateImage(card, "Swatch", "UI/panel_header", colours[i]);
          UiKit::Stretch(swatch->rectTransform(), {0.f, 110.f}, {0.f, 0.f});
          UiKit::Place(UiKit::CreateLabel(card, "Name", "Doll #" + std::to_string(i + 1))->rectTransform(),
                       UiKit::Anchor::Bottom, {400.f, 80.f}, {0.f, 15.f});
          cards.push_back(card);
        }
        for (int row = 0; row < 3; ++row)
          UiKit::PlaceInRow(std::span(cards).subspan(static_cast<size_t>(row) * 2, 2), 60.f, UiKit::Anchor::Top,
                            {0.f, 120.f + 460.f * static_cast<float>(row)});
      });
}

ScreenTest::ScreenTest() : ScreenTest(Options{}) {}

ScreenTest::ScreenTest(Options chosen) : options(std::move(chosen)), w(WorldOptions(options)) {}

ScreenTest::~ScreenTest() = default;

ScreenTest::Options ScreenTest::Drawn(std::string language, std::string theme) {
  Options options;
  options.rendering = TestWorld::Rendering::Software;
  options.language = std::move(language);
  options.theme = std::move(theme);
  return options;
}

TestWorld::Options ScreenTest::WorldOptions(const Options& options) {
  TestWorld::Options world;
  world.engineSystems = true;
  world.packagePath = TestWorld::BakedPackage();
  world.rendering = options.rendering;
  return world;
}

void ScreenTest::SetUp() {
  engine::Debug::SetConsoleEnabled(false);
  engine::World& world = w.world();
  engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, options.language);
  // The shell, as the game registers it.
  RegisterLocalization(world);
  RegisterDiagnostics(world);
  RegisterThemes(world);
  RegisterAudio(world);
  Zel::View::RegisterManagerObjectTemplate(world);
  RegisterLoadingContent(world);
  RegisterPopupScene(world);
  RegisterSettings(world);
  RegisterMaintenance(world);
  RegisterServices(world);
  RegisterScreens(world);
  RegisterStandInHub(world, journal);

  // What the title screen sets up before any other screen shows.
  ThemeManager::Instance()->SetTheme(options.theme, false);
  LoadingAnywhere::SetDefaultLoadingScreenPrefab("Loading_default");
  Zel::View::Manager::SetLoadingSceneName("Loading");
  Zel::View::Manager::SetShieldColor(UiKit::Colors::Shield);
  CreateServiceObjects();
  w.Step();
  if (FakeAnalyticsClient* fake = AnalyticsClient::Fake()) fake->AnswerDependencies(0);
  w.Step();
  if (!options.openHub) return;
  ASSERT_NE(Open<Scenes::Showroom>(), nullptr) << "the stand-in hub did not open";
  journal.Clear();
}

void ScreenTest::TearDown() { engine::Debug::SetConsoleEnabled(true); }

Zel::View::Controller* ScreenTest::WaitUntilShown(const std::string& sceneName, bool popup, const bool& shown) {
  const bool done = StepUntil([&] {
    if (popup) return shown;
    Zel::View::Controller* main = Zel::View::Manager::MainController();
    Zel::View::ManagerObject* navigation = Zel::View::Manager::Object();
    return main != nullptr && main->SceneName() == sceneName &&
           (navigation == nullptr || navigation->GetState() == Zel::View::ManagerObject::State::SHIELD_OFF);
  });
  if (!done) {
    ADD_FAILURE() << sceneName << " did not show";
    return nullptr;
  }
  return Zel::View::Manager::TopController();
}

bool ScreenTest::Close() {
  Zel::View::Controller* top = Zel::View::Manager::TopController();
  if (top == nullptr || Zel::View::Manager::stackCount() < 2) {
    ADD_FAILURE() << "no popup to close";
    return false;
  }
  engine::Ref<Zel::View::Controller> closing(top);
  Zel::View::Manager::Close();
  return StepUntil([&] { return !closing; }) && Settle();
}

void ScreenTest::Back() {
  w.input().PressBack();
  w.Step(2);
  Settle();
}

bool ScreenTest::Tap(const std::string& path) {
  if (!w.Tap(path)) return false;
  return Settle();
}

bool ScreenTest::StepUntil(const std::function<bool()>& done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    w.Step();
  }
  return done();
}

bool ScreenTest::Settle(int frames) {
  // A popup's animation starts four frames after it is armed; so does the shield's use.
  w.Step(Zel::View::SceneAnimation::WAIT_ANIM_FRAME + 1);
  return StepUntil([] { return !Zel::View::Manager::IsActiveShield(); }, frames);
}

std::vector<std::string> ScreenTest::Events() const {
  std::vector<std::string> names;
  if (FakeAnalyticsClient* fake = AnalyticsClient::Fake())
    for (const FakeAnalyticsClient::Event& event : fake->events) names.push_back(event.name);
  return names;
}

int ScreenTest::EventCount(const std::string& name) const {
  const std::vector<std::string> names = Events();
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

FakeAnalyticsClient& ScreenTest::analytics() const { return *AnalyticsClient::Fake(); }

int ScreenTest::Errors() const {
  int count = 0;
  for (const TestWorld::LogEntry& entry : w.logs()) count += entry.type == engine::LogType::Error;
  return count;
}

std::shared_ptr<engine::Texture2D> ScreenTest::Capture(const std::string& name) {
  w.Step();
  std::shared_ptr<engine::Texture2D> screen = w.CaptureScreen();
  if (screen && !name.empty()) TestWorld::SavePng(*screen, name);
  return screen;
}
