#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/cosmetic_item_data.h"
#include "engine/core/singleton.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

// What a link asks of the dress room: a new doll, the shop closed, and the catalogue item
// to highlight (none when the link's id is not in the catalogue).
struct DeepLinkDressRoomRequest {
  bool newDoll = true;
  bool openShop = false;
  std::optional<CosmeticItemData> highlightItem;
};

// Opens the dress room from a link "<scheme>://DressRoom?<name>=<item id>". Links open only
// while the game launches: the start-up's end opens the launch link or the one received
// during the launch (HandleLaunchLinks), and from then on links are only remembered. One
// live copy, kept across scene loads; a later copy destroys its own object and does nothing
// else.
class DeepLinkHandler : public engine::Singleton<DeepLinkHandler> {
 public:
  static constexpr const char* kTemplate = "DeepLinkHandler";
  static constexpr const char* kDressRoomScene = "DressRoom";

  using DressRoomOpener = std::function<void(const DeepLinkDressRoomRequest&)>;

  bool initializeOnAwake = true;
  bool initialized = false;
  bool allowOpenLink = true;
  // The last link received or asked to open.
  std::string deeplinkURL;

  // The live copy; null when there is none.
  static DeepLinkHandler* Instance() { return InstanceIfExists(); }

  // Subscribes to the platform's link event, once.
  void Init();
  void OnDeepLinkActivated(const std::string& url);
  // True when the dress room's opening was started (it opens once the navigation is free).
  // False, after remembering the link, when links may not open now, the link is not one of
  // ours or the dress room has not installed its opener.
  bool OpenDeepLink(const std::string& url);

  // The navigation is neither fading a main screen in nor showing its loading scene.
  static bool CanLoadScene();
  // Splits the link into its target screen and its item id; false, with the reason logged,
  // when it has no target or no decimal 32-bit id.
  static bool TryParseLinkParams(const std::string& url, std::string& sceneName, int& data);

  // The dress room installs how it opens itself; empty uninstalls.
  static void SetDressRoomOpener(DressRoomOpener opener);
  static bool HasDressRoomOpener();

  // The start-up's end of launch: Init(); opens the launch link, else the link received
  // during the launch (unless that one is already opening); then no link opens any more.
  // Answers whether a screen is opening, so that the caller opens the showroom otherwise.
  static bool HandleLaunchLinks();

 protected:
  void OnSingletonAwake() override;

 private:
  engine::Routine CoLoadTargetScene(std::string sceneName, DeepLinkDressRoomRequest data);

  // The link whose opening was started, so the launch's end does not open it twice.
  std::optional<std::string> m_openedURL;
  engine::Subscription m_linkSubscription;
};
