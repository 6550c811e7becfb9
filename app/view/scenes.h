#pragma once

#include <string>

// Every scene of the game, with the payload its screen takes in OnActive. Opening a screen
// through Zel::View::Open<Scenes::X>(payload) (app/view/screen.h) checks the payload's type
// when it compiles; the text names stay underneath for deep links and the loading scene.
//
// This header stays low: it includes nothing of the game's folders, so that any module can
// name any screen. A payload is forward-declared here and defined by its screen's module at
// namespace scope (a screen keeps its nested name with an alias, as
// `using SceneData = ShowroomSceneData;`). `void` is a screen that takes nothing. A payload that
// screens of lower modules fill (the hub's) is defined low, with the records.

struct PopupData;
class CharacterData;
class RoomState;
class IMiniGameData;
class ShowroomController;
struct ShowroomSceneData;
struct DressRoomSceneData;
struct GiftItemPromptSceneData;
struct ShareScreenshotSceneData;
struct ItemReceivedSceneData;
struct FindThemAllSelectModeSceneData;
struct MiniGameLeaderBoardSceneData;

namespace engine {
template <class T>
class Ref;
}  // namespace engine

namespace Zel::View {

// A main screen replaces the one before it behind a fade; a popup stacks on top; the loading
// scene is the navigation's always-loaded busy indicator.
enum class SceneKind { Main, Popup, Loading };
// Whether opening the screen without its payload is a mistake (logged) or a case it handles
// (a new doll, a new room, the first page).
enum class PayloadNeed { Optional, Required };

template <SceneKind Kind, class P, PayloadNeed Need, bool Themed>
struct SceneTraits {
  using Payload = P;
  static constexpr SceneKind kind = Kind;
  static constexpr PayloadNeed need = Need;
  // A themed scene has one registration per theme, named "<name>_<theme>".
  static constexpr bool themed = Themed;
};

template <class P = void, PayloadNeed Need = PayloadNeed::Optional>
struct MainScene : SceneTraits<SceneKind::Main, P, Need, false> {};
template <class P = void, PayloadNeed Need = PayloadNeed::Optional>
struct PopupScene : SceneTraits<SceneKind::Popup, P, Need, false> {};
template <class P = void, PayloadNeed Need = PayloadNeed::Optional>
struct ThemedPopupScene : SceneTraits<SceneKind::Popup, P, Need, true> {};

}  // namespace Zel::View

namespace Scenes {

using Zel::View::MainScene;
using Zel::View::PayloadNeed;
using Zel::View::PopupScene;
using Zel::View::ThemedPopupScene;

// The shell.
struct Main : MainScene<> { static constexpr const char* name = "Main"; };
struct Loading : Zel::View::SceneTraits<Zel::View::SceneKind::Loading, void, PayloadNeed::Optional, false> {
  static constexpr const char* name = "Loading";
};
struct SceneLoading : MainScene<> { static constexpr const char* name = "SceneLoading"; };
// A null record shows the scene's own texts.
struct Popup : PopupScene<PopupData> { static constexpr const char* name = "Popup"; };
struct Setting : ThemedPopupScene<> { static constexpr const char* name = "Setting"; };
struct PolicyAgreement : PopupScene<> { static constexpr const char* name = "PolicyAgreement"; };
struct CheatMenu : PopupScene<> { static constexpr const char* name = "CheatMenu"; };
struct AdTestTools : PopupScene<> { static constexpr const char* name = "AdTestTools"; };

// Services.
// Shown as the generic popup after a rating, else its onOk runs.
struct RatePopup : PopupScene<PopupData> { static constexpr const char* name = "RatePopup"; };
struct RequireInternet : PopupScene<> { static constexpr const char* name = "RequireInternet"; };
struct SocialLinkPopup : PopupScene<> { static constexpr const char* name = "SocialLinkPopup"; };

// Dolls and the dress room. No data opens the dress room on a new doll.
struct DressRoom : MainScene<DressRoomSceneData> { static constexpr const char* name = "DressRoom"; };
struct DollScreenShotPopup : PopupScene<CharacterData, PayloadNeed::Required> {
  static constexpr const char* name = "DollScreenShotPopup";
};
struct GiftItemPromptPopup : PopupScene<GiftItemPromptSceneData, PayloadNeed::Required> {
  static constexpr const char* name = "GiftItemPromptPopup";
};
struct DressroomTipsPopup : PopupScene<PopupData> { static constexpr const char* name = "DressroomTipsPopup"; };
struct DressUpTips : PopupScene<> { static constexpr const char* name = "DressUpTips"; };

// Showroom, rooms and studio. No data opens the hub on its first tab, the room maker on a new room.
struct Showroom : MainScene<ShowroomSceneData> { static constexpr const char* name = "Showroom"; };
struct RoomMaker : MainScene<RoomState> { static constexpr const char* name = "RoomMaker"; };
struct Studio : MainScene<> { static constexpr const char* name = "Studio"; };
struct ShareScreenshot : PopupScene<ShareScreenshotSceneData, PayloadNeed::Required> {
  static constexpr const char* name = "ShareScreenshot";
};

// Rewards and progression. Gacha and FriendTalk take the name of the screen they came from.
struct ItemReceived : PopupScene<ItemReceivedSceneData, PayloadNeed::Required> {
  static constexpr const char* name = "ItemReceived";
};
struct ItemReceivedUnbox : PopupScene<ItemReceivedSceneData, PayloadNeed::Required> {
  static constexpr const char* name = "ItemReceivedUnbox";
};
struct GachaItemReceived : PopupScene<ItemReceivedSceneData, PayloadNeed::Required> {
  static constexpr const char* name = "GachaItemReceived";
};
struct BuyItemPopup : PopupScene<ItemReceivedSceneData, PayloadNeed::Required> {
  static constexpr const char* name = "BuyItemPopup";
};
struct Gacha : MainScene<std::string> { static constexpr const char* name = "Gacha"; };
// Whether getting the coins closes the popup.
struct RewardCoinPopup : PopupScene<bool> { static constexpr const char* name = "RewardCoinPopup"; };
struct MissionDaily : PopupScene<> { static constexpr const char* name = "MissionDaily"; };
struct Achievement : PopupScene<> { static constexpr const char* name = "Achievement"; };
struct DailyReward : PopupScene<engine::Ref<ShowroomController>> { static constexpr const char* name = "DailyReward"; };
struct FriendTalk : MainScene<std::string> { static constexpr const char* name = "FriendTalk"; };

// The mini-game. No data opens the mode selection on its "DressMode" page.
struct FindThemAllSelectMode : MainScene<FindThemAllSelectModeSceneData> {
  static constexpr const char* name = "FindThemAllSelectMode";
};
struct MiniGame : MainScene<IMiniGameData, PayloadNeed::Required> { static constexpr const char* name = "MiniGame"; };
struct MiniGameLeaderBoard : PopupScene<MiniGameLeaderBoardSceneData, PayloadNeed::Required> {
  static constexpr const char* name = "MiniGameLeaderBoard";
};

}  // namespace Scenes
