#pragma once

#include <any>
#include <functional>
#include <string>

#include "app/view/screen.h"
#include "engine/core/component.h"

namespace engine {
class World;
}

// The development builds' cheat popup "CheatMenu". Whoever opens it checks for a
// development build; the back key closes it.
class CheatMenuController : public Zel::View::Screen<Scenes::CheatMenu> {
 public:
  static constexpr const char* CHEAT_MENU_SCENE_NAME = Scenes::CheatMenu::name;
};

// The cheats the popup's buttons run.
class CheatMenu : public engine::Behaviour {
 public:
  static constexpr const char* loadDressRoomSyncStopwatchId = "load_dressroom_sync";
  static constexpr const char* DRESS_ROOM_SCENE_NAME = Scenes::DressRoom::name;
  static constexpr const char* SHOWROOM_SCENE_NAME = Scenes::Showroom::name;
  // The ads' tester popup, registered by the ads layer.
  static constexpr const char* AD_TEST_TOOLS_SCENE_NAME = Scenes::AdTestTools::name;

  // Makes the dress room's scene data for a new empty doll with no highlighted item
  // (Zel::View::PayloadFor<Scenes::DressRoom>(data).Take()). The dress room installs it, so
  // that this screen needs nothing of the dress room's types.
  using DressRoomDataMaker = std::function<std::any()>;
  static void SetDressRoomDataMaker(DressRoomDataMaker maker);

  // Coins and candy with the counters told.
  void DebugGiveMoney(int value);
  void DebugGiveCandy(int value);
  // Makes the daily reward due now (in memory; the next save writes it) and opens the showroom.
  void GetNextDailyReward();
  void DebugGiveFriend();
  // Opens the dress room on a new doll behind the loading overlay.
  void LoadDressRoom();
};

// Registers the popup "CheatMenu".
void RegisterCheatMenuScene(engine::World& world);
