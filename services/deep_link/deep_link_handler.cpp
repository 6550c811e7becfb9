/*
 * Turns a link into a request to open the dress room with one item highlighted. OpenDeepLink
 * checks that opening is allowed, parses the link and looks up the item, then starts a coroutine
 * that waits for navigation to be idle and calls the opener. The opener is kept per world and not
 * in the handler, so it can be set before a handler exists. HandleLaunchLinks deals with the
 * launch link or one refused earlier, then turns link opening off.
 */
#include "services/deep_link/deep_link_handler.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/view/manager.h"
#include "app/view/manager_object.h"
#include "data/sql_database_wrapper.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "services/firebase/firebase_manager.h"

namespace {

struct HandlerState {
  DeepLinkHandler::DressRoomOpener opener;
};

engine::WorldLocal<HandlerState> g_state;

// Splits as the link format is read: every occurrence of `separator` cuts, empty pieces kept.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  // Example: "a?b?" cut at "?" gives "a", "b" and "". There is at least one piece, so callers may
  // read index 0 unchecked. The separator must not be empty: start would stop advancing and the
  // loop would not end.
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t found = text.find(separator); found != std::string::npos; found = text.find(separator, start)) {
    pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// Lists the characters itself, so the result does not depend on the locale as std::isspace does.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A decimal 32-bit integer with optional surrounding blanks and one leading sign; a value
// out of range is refused rather than wrapped.
bool ParseInt32(const std::string& text, int& value) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
    negative = text[begin] == '-';
    ++begin;
  }
  // Refuses empty text, blanks alone and a sign with no digits after it.
  if (begin == end) return false;
  // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
  // INT32_MIN is widened before it is negated because the result does not fit in 32 bits.
  const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
  int64_t magnitude = 0;
  for (size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Tested after each digit, so the magnitude is at most ten times the limit plus 9 before it is
    // refused, and 64 bits cannot overflow however long the text is.
    if (magnitude > limit) return false;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

void DeepLinkHandler::OnSingletonAwake() {
  if (initializeOnAwake) Init();
}

void DeepLinkHandler::Init() {
  // Both OnSingletonAwake and HandleLaunchLinks may call this; without the guard the second call
  // would subscribe again.
  if (initialized) return;
  initialized = true;
  engine::Ref<DeepLinkHandler> self = this;
  m_linkSubscription = engine::Application::deepLinkActivated().Subscribe([self](const std::string& url) {
    if (DeepLinkHandler* handler = self.Get()) handler->OnDeepLinkActivated(url);
  });
}

void DeepLinkHandler::OnDeepLinkActivated(const std::string& url) { OpenDeepLink(url); }

bool DeepLinkHandler::OpenDeepLink(const std::string& url) {
  // Stored before the checks, so a link refused while navigation is busy is still there for
  // HandleLaunchLinks to try again.
  deeplinkURL = url;
  if (!allowOpenLink || !CanLoadScene()) return false;
  std::string sceneName;
  int itemId = 0;
  if (!TryParseLinkParams(url, sceneName, itemId)) return false;
  if (sceneName != kDressRoomScene) return false;
  if (!HasDressRoomOpener()) {
    engine::Debug::LogWarning("DeepLinkHandler: the dress room is not available; the link " + url + " opens nothing");
    return false;
  }
  DeepLinkDressRoomRequest request;
  request.highlightItem = SQLDatabaseWrapper::GetCosmeticItemData(itemId);
  // Set once the link has passed all checks; HandleLaunchLinks reads it to avoid opening a second
  // screen.
  m_openedURL = url;
  StartCoroutine(CoLoadTargetScene(sceneName, std::move(request)));
  return true;
}

// No navigation object counts as not fading in, so then the loading state alone decides.
bool DeepLinkHandler::CanLoadScene() {
  Zel::View::ManagerObject* navigation = Zel::View::Manager::Object();
  const bool fadingIn =
      navigation != nullptr && navigation->GetState() == Zel::View::ManagerObject::State::SHIELD_FADE_IN;
  return !fadingIn && !Zel::View::Manager::LoadingActive();
}

bool DeepLinkHandler::TryParseLinkParams(const std::string& url, std::string& sceneName, int& data) {
  const std::vector<std::string> query = Split(url, "?");
  const std::vector<std::string> target = Split(query[0], "://");
  if (query.size() < 2 || target.size() < 2) {
    FirebaseManager::LogException(std::invalid_argument("Deep link has no <scheme>://<screen>?<name>=<id>: " + url),
                                  true);
    return false;
  }
  const std::vector<std::string> parameter = Split(query[1], "=");
  if (parameter.size() < 2) {
    FirebaseManager::LogException(std::invalid_argument("Deep link parameter has no value: " + url), true);
    return false;
  }
  sceneName = target[1];
  const std::string& value = parameter[1];
  if (!ParseInt32(value, data)) {
    engine::Debug::LogError("Parsing item ID failed, string has invalid format: " + value);
    return false;
  }
  return true;
}

void DeepLinkHandler::SetDressRoomOpener(DressRoomOpener opener) {
  // The opener lives in per-world state, so without a current world the call is ignored.
  if (engine::World::Current() == nullptr) return;
  g_state.Get().opener = std::move(opener);
}

bool DeepLinkHandler::HasDressRoomOpener() {
  return engine::World::Current() != nullptr && static_cast<bool>(g_state.Get().opener);
}

bool DeepLinkHandler::HandleLaunchLinks() {
  DeepLinkHandler* handler = Instance();
  if (handler == nullptr) {
    engine::Debug::LogWarning("DeepLinkHandler: no live handler; launch links are not opened");
    return false;
  }
  handler->Init();
  bool opened = false;
  // The order matters: a link already opening wins, then the launch URL, then the last link
  // received. A launch URL that is refused does not fall back to the stored link, which
  // OpenDeepLink has by then overwritten.
  if (handler->m_openedURL) {
    // A link received during the launch is already opening its screen.
    opened = true;
  } else if (const std::string launchURL = engine::Application::absoluteURL(); !launchURL.empty()) {
    opened = handler->OpenDeepLink(launchURL);
  } else if (!handler->deeplinkURL.empty()) {
    opened = handler->OpenDeepLink(handler->deeplinkURL);
  }
  // Done even when nothing opened. While this stays false, later links update deeplinkURL but stop
  // at the first check in OpenDeepLink.
  handler->allowOpenLink = false;
  return opened;
}

// Both parameters are taken by value because the coroutine outlives the OpenDeepLink call that
// started it; references to that call's locals would dangle after the first wait.
engine::Routine DeepLinkHandler::CoLoadTargetScene(std::string sceneName, DeepLinkDressRoomRequest data) {
  if (sceneName != kDressRoomScene) co_return;
  while (!CanLoadScene()) co_await engine::NextFrame();
  // Read after the wait, as the opener may have been replaced or cleared meanwhile. The local copy
  // keeps the function alive even if the call itself sets a new opener.
  const DressRoomOpener opener = g_state.Get().opener;
  if (!opener) {
    engine::Debug::LogWarning("DeepLinkHandler: the dress room is not available; nothing opens");
    co_return;
  }
  opener(data);
}
