/*
 * Builds the cheat popup and carries out its cheats. Build puts a controller and a CheatMenu on
 * the canvas object, then makes one button per table entry, and each button calls back into that
 * CheatMenu. The cheats change the user's data or switch scenes through the view manager. The
 * dress room's data comes from a maker function installed from outside and kept per world, so it
 * must be set before that button is pressed.
 */
#include "app/maintenance/cheat_menu.h"

#include "app/loading/loading_anywhere.h"
#include "app/maintenance/manage_player_pref.h"
#include "app/ui_helpers/stopwatch_helper.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/scene_animation.h"
#include "data/user.h"
#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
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

// Sets both reward times to the same local "now" before loading the showroom, so the scene already
// finds the reward due when it opens.
void CheatMenu::GetNextDailyReward() {
  UserData& record = User::data();
  const engine::DateTime now = engine::World::Get().wallClock().LocalNow();
  record.nextDailyRewardTime = now;
  record.nextDailyRewardShowTime = now;
  Zel::View::Manager::Load(SHOWROOM_SCENE_NAME);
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

namespace CheatMenuScene {

namespace {

// One row of the popup: object name, caption, look and action. The action receives the CheatMenu
// when pressed, so the table itself holds no pointer to it.
struct Entry {
  const char* name;
  const char* caption;
  UiKit::ButtonStyle style;
  std::function<void(CheatMenu&)> run;
};

}  // namespace

void Build() {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
  engine::GameObject* root = canvas->gameObject();
  auto* controller = root->AddComponent<CheatMenuController>();
  controller->SetCanvas(canvas);
  auto* cheats = root->AddComponent<CheatMenu>();

  const Entry entries[] = {
      {"GiveMoneyButton", "+1000 Coins", UiKit::ButtonStyle::Primary, [](CheatMenu& menu) { menu.DebugGiveMoney(1000); }},
      {"GiveCandyButton", "+100 Candy", UiKit::ButtonStyle::Primary, [](CheatMenu& menu) { menu.DebugGiveCandy(100); }},
      {"NextDailyRewardButton", "Next Daily Reward", UiKit::ButtonStyle::Secondary,
       [](CheatMenu& menu) { menu.GetNextDailyReward(); }},
      {"GiveFriendButton", "Give Friend 1", UiKit::ButtonStyle::Secondary, [](CheatMenu& menu) { menu.DebugGiveFriend(); }},
      {"LoadDressRoomButton", "Load Dress Room", UiKit::ButtonStyle::Secondary,
       [](CheatMenu& menu) { menu.LoadDressRoom(); }},
      {"AdTestToolsButton", "Ad Test Tools", UiKit::ButtonStyle::Secondary,
       [](CheatMenu&) { Zel::View::Manager::Add(CheatMenu::AD_TEST_TOOLS_SCENE_NAME); }},
  };
  // The extra row is for Delete Data, which is placed after the loop. Six entries give 7 rows and
  // 6 gaps of 24, so the gaps add 144 to the panel's height. A new entry makes the panel grow by
  // itself.
  const int rows = static_cast<int>(std::size(entries)) + 1;
  const float buttonsHeight = static_cast<float>(rows) * UiKit::Metrics::ButtonHeight + static_cast<float>(rows - 1) * kButtonGap;
  engine::RectTransform* panel =
      UiKit::CreatePanel(root->transform(), "Panel", {kPanelWidth, kTopToButtons + buttonsHeight + kBottom});

  engine::Image* header = UiKit::CreatePanelHeader(panel, UiKit::Colors::Lavender);
  header->raycastTarget = false;
  engine::Label* title =
      UiKit::CreateLabel(header->rectTransform(), "Title", "Cheat Menu", UiKit::TextStyle::Title, UiKit::Colors::OnAccent);
  UiKit::Stretch(title->rectTransform(), {120.f, 8.f}, {120.f, 0.f});

  engine::Button* close = UiKit::CreatePanelCloseButton(panel);
  close->onClick.AddListener([] { Zel::View::Manager::Close(); });

  // The handlers hold a Ref instead of a raw pointer and check it on each click, so a click after
  // the component is gone does nothing.
  engine::Ref<CheatMenu> menu(cheats);
  // Hangs a button from the panel's top centre. Row 0 starts kTopToButtons below the edge, and
  // each further row lies one button height plus 24 lower; y is negative because it points up.
  auto place = [&](const char* name, const char* caption, UiKit::ButtonStyle style, int row) {
    engine::Button* button = UiKit::CreateButton(panel, name, caption, style, {kButtonWidth, UiKit::Metrics::ButtonHeight});
    auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    rect->SetPivot({0.5f, 1.f});
    rect->SetAnchoredPosition(
        {0.f, -kTopToButtons - static_cast<float>(row) * (UiKit::Metrics::ButtonHeight + kButtonGap)});
    return button;
  };
  int row = 0;
  for (const Entry& entry : entries) {
    engine::Button* button = place(entry.name, entry.caption, entry.style, row++);
    // Copies the action out of the entry, since the table is a local that ends with Build while
    // the listener lives on.
    button->onClick.AddListener([menu, run = entry.run] {
      if (CheatMenu* own = menu.Get()) run(*own);
    });
  }
  // Not in the table because its action belongs to ManagePlayerPref, not CheatMenu. After the loop
  // row is 6, the last of the seven places.
  engine::Button* wipe = place("DeleteDataButton", "Delete Data", UiKit::ButtonStyle::Danger, row);
  engine::Ref<ManagePlayerPref> deleter(wipe->gameObject()->AddComponent<ManagePlayerPref>());
  wipe->onClick.AddListener([deleter] {
    if (ManagePlayerPref* own = deleter.Get()) own->DeletePlayerPref();
  });

  Zel::View::AddPopupScaleAnimation(panel->gameObject(), controller);
}

}  // namespace CheatMenuScene
