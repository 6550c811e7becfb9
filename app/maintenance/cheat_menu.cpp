#include "app/maintenance/cheat_menu.h"

#include <vector>

#include "app/loading/loading_anywhere.h"
#include "app/maintenance/manage_player_pref.h"
#include "app/ui_helpers/stopwatch_helper.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/screen_kit.h"
#include "data/user.h"
#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace {

struct CheatHooks {
  CheatMenu::DressRoomDataMaker dressRoomDataMaker;
};

// Kept per world, so a maker installed in one world is not seen by another.
engine::WorldLocal<CheatHooks> g_hooks;

constexpr float kPanelWidth = 880.f;
constexpr float kButtonWidth = 640.f;
constexpr float kButtonGap = 24.f;
constexpr float kTopToButtons = UiKit::Metrics::HeaderHeight + 48.f;
constexpr float kBottom = 56.f;

}  // namespace

void CheatMenu::SetDressRoomDataMaker(DressRoomDataMaker maker) { g_hooks.Get().dressRoomDataMaker = std::move(maker); }

void CheatMenu::DebugGiveMoney(int value) { User::AddMoney(value, true); }

void CheatMenu::DebugGiveCandy(int value) { User::AddCandy(value, true); }

void CheatMenu::GetNextDailyReward() {
  UserData& record = User::data();
  const engine::DateTime now = engine::World::Get().wallClock().LocalNow();
  record.nextDailyRewardTime = now;
  record.nextDailyRewardShowTime = now;
  Zel::View::Load<Scenes::Showroom>();
}

void CheatMenu::DebugGiveFriend() { User::AddFriend(1); }

void CheatMenu::LoadDressRoom() {
  // Started before the overlay and the data maker, so the timing covers both.
  StopwatchHelper::Start(loadDressRoomSyncStopwatchId);
  LoadingAnywhere::Show();
  // Stays empty when no maker is installed; the scene is still loaded, after a warning.
  std::any data;
  if (const DressRoomDataMaker& maker = g_hooks.Get().dressRoomDataMaker)
    data = maker();
  else
    engine::Debug::LogWarning("CheatMenu: no dress room data maker is installed; the dress room opens with no data");
  // A refused load would leave the overlay up for good.
  if (!Zel::View::Manager::Load(DRESS_ROOM_SCENE_NAME, std::move(data))) LoadingAnywhere::Hide();
}

namespace {

// One row of the popup: object name, caption, look and action. The action receives the CheatMenu
// when pressed, so the table itself holds no pointer to it.
struct Entry {
  const char* name;
  const char* caption;
  UiKit::ButtonStyle style;
  std::function<void(CheatMenu&)> run;
};

void BuildCheatMenu(Zel::View::ScreenBuild<CheatMenuController>& s) {
  auto* cheats = s.controller.gameObject()->AddComponent<CheatMenu>();
  const Entry entries[] = {
      {"GiveMoneyButton", "+1000 Coins", UiKit::ButtonStyle::Primary, [](CheatMenu& menu) { menu.DebugGiveMoney(1000); }},
      {"GiveCandyButton", "+100 Candy", UiKit::ButtonStyle::Primary, [](CheatMenu& menu) { menu.DebugGiveCandy(100); }},
      {"NextDailyRewardButton", "Next Daily Reward", UiKit::ButtonStyle::Secondary,
       [](CheatMenu& menu) { menu.GetNextDailyReward(); }},
      {"GiveFriendButton", "Give Friend 1", UiKit::ButtonStyle::Secondary, [](CheatMenu& menu) { menu.DebugGiveFriend(); }},
      {"LoadDressRoomButton", "Load Dress Room", UiKit::ButtonStyle::Secondary,
       [](CheatMenu& menu) { menu.LoadDressRoom(); }},
      {"AdTestToolsButton", "Ad Test Tools", UiKit::ButtonStyle::Secondary,
       [](CheatMenu&) { Zel::View::Add<Scenes::AdTestTools>(); }},
  };
  const int rows = static_cast<int>(std::size(entries)) + 1;
  const float buttonsHeight = static_cast<float>(rows) * UiKit::Metrics::ButtonHeight + static_cast<float>(rows - 1) * kButtonGap;
  UiKit::Card card = UiKit::CreateCard(&s.root, "Panel", {kPanelWidth, kTopToButtons + buttonsHeight + kBottom},
                                       "Cheat Menu", UiKit::Colors::Lavender, UiKit::CardClose::Button);
  s.BackOn(card.close);

  const engine::Vector2 buttonSize{kButtonWidth, UiKit::Metrics::ButtonHeight};
  std::vector<engine::RectTransform*> column;
  engine::Ref<CheatMenu> menu(cheats);
  for (const Entry& entry : entries) {
    engine::Button* button = UiKit::CreateButton(card.panel, entry.name, entry.caption, entry.style, buttonSize);
    button->onClick.AddListener([menu, run = entry.run] {
      if (CheatMenu* own = menu.Get()) run(*own);
    });
    column.push_back(UiKit::RectOf(button));
  }
  engine::Button* wipe = UiKit::CreateButton(card.panel, "DeleteDataButton", "Delete Data", UiKit::ButtonStyle::Danger, buttonSize);
  engine::Ref<ManagePlayerPref> deleter(wipe->gameObject()->AddComponent<ManagePlayerPref>());
  wipe->onClick.AddListener([deleter] {
    if (ManagePlayerPref* own = deleter.Get()) own->DeletePlayerPref();
  });
  column.push_back(UiKit::RectOf(wipe));
  UiKit::PlaceInColumn(column, kButtonGap, UiKit::Anchor::Top, {0.f, kTopToButtons});
  s.animated = card.panel;
}

}  // namespace

void RegisterCheatMenuScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::CheatMenu, CheatMenuController>(world, {}, BuildCheatMenu);
}
