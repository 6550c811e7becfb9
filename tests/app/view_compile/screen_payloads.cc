// Opening screens with the payloads they take compiles (case 0); every other case must not.
// tests/support/compile_check.cmake compiles each case and matches the compiler's message
// against the case's "expect:" line.
#include <memory>
#include <string>

#include "app/popup/popup_data.h"
#include "app/view/screen.h"

struct ItemReceivedSceneData {
  int amount = 0;
};
class IMiniGameData {
 public:
  virtual ~IMiniGameData() = default;
  virtual int Stage() const = 0;
};
class FindThemAllStage : public IMiniGameData {
 public:
  int Stage() const override { return 1; }
};

void Open() {
#if CASE == 0
  Zel::View::Add<Scenes::Popup>(PopupData(PopupType::OK, "Saved!"));
  Zel::View::Add<Scenes::Popup>();
  Zel::View::Add<Scenes::Popup>({}, [] {}, [] {});
  Zel::View::Open<Scenes::RatePopup>(std::make_shared<PopupData>());
  Zel::View::Open<Scenes::ItemReceived>(ItemReceivedSceneData{5});
  Zel::View::Open<Scenes::Gacha>("Showroom");
  Zel::View::Open<Scenes::Gacha>(std::string("FriendTalk"));
  Zel::View::Open<Scenes::RewardCoinPopup>(true);
  Zel::View::Open<Scenes::MiniGame>(std::make_shared<FindThemAllStage>());
  Zel::View::Open<Scenes::Setting>();
  Zel::View::Load<Scenes::Studio>();
  std::any carried = Zel::View::PayloadFor<Scenes::ItemReceived>(ItemReceivedSceneData{}).Take();
  (void)carried;
#elif CASE == 1  // expect: use of deleted function
  Zel::View::Open<Scenes::Popup>(std::string("a message is not a popup record"));
#elif CASE == 2  // expect: use of deleted function
  Zel::View::Open<Scenes::Setting>(PopupData());
#elif CASE == 3  // expect: use of deleted function
  Zel::View::Open<Scenes::RewardCoinPopup>("a pointer is not a bool");
#elif CASE == 4  // expect: use of deleted function
  Zel::View::Open<Scenes::RewardCoinPopup>(1);
#elif CASE == 5  // expect: could not convert|no matching
  Zel::View::Open<Scenes::ItemReceived>();
#elif CASE == 6  // expect: Add opens popups
  Zel::View::Add<Scenes::Showroom>();
#elif CASE == 7  // expect: Load opens main screens
  Zel::View::Load<Scenes::Popup>();
#elif CASE == 8  // expect: use of deleted function
  Zel::View::Open<Scenes::ItemReceived>(std::make_shared<PopupData>());
#endif
}
