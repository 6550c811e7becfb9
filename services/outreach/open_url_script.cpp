#include "services/outreach/open_url_script.h"

#include "engine/core/debug.h"
#include "platform/outreach_settings.h"
#include "platform/url_opener.h"

namespace {

// `pattern` with every "{0}" replaced by `value`.
std::string Format(std::string pattern, const std::string& value) {
  for (size_t at = pattern.find("{0}"); at != std::string::npos; at = pattern.find("{0}", at + value.size()))
    pattern.replace(at, 3, value);
  return pattern;
}

std::string StoreLink(const char* member) {
  const ServiceConfig& config = OutreachSettings::Config();
  const nlohmann::ordered_json* store = config.Object("store");
  if (store == nullptr) return {};
  const std::string packageId = config.Text(*store, "packageId", "");
  const std::string pattern = config.Text(*store, member, "");
  if (packageId.empty() || pattern.empty()) return {};
  return Format(pattern, packageId);
}

}  // namespace

void OpenUrlScript::OpenUrl() {
  // A focus change left over from before this click must not count as leaving for the app.
  leftApp = false;
  clicked = true;
  if (m_fallBack) StopCoroutine(m_fallBack);
  m_fallBack = {};
  if (appUrl.empty()) {
    Open(url);
    clicked = false;
    return;
  }
  Open(appUrl);
  m_fallBack = StartCoroutine(FallBackToWeb(this));
  if (!m_fallBack) {
    // An inactive object cannot wait; the web page is the safe answer.
    Open(url);
    clicked = false;
  }
}

engine::Routine OpenUrlScript::FallBackToWeb(OpenUrlScript* self) {
  co_await engine::WaitForSecondsRealtime(1.f);
  if (!self->leftApp) Open(self->url);
  self->leftApp = false;
  self->clicked = false;
  self->m_fallBack = {};
}

void OpenUrlScript::OnApplicationFocus(bool focused) {
  // Any loss of focus while waiting means the app link took the player away. On a phone the
  // game is frozen until the player comes back, but a desktop game keeps running, so the
  // wait can end while the player is still away: the loss itself is what counts.
  if (clicked && !focused) leftApp = true;
}

void OpenUrlScript::Open(const std::string& address) {
  if (address.empty()) {
    engine::Debug::LogWarning("OpenUrlScript: no address to open");
    return;
  }
  UrlOpener::Current().OpenURL(address);
}

std::string OpenUrlMyStore::PLAY_STORE_APP_URL() { return StoreLink("appLink"); }
std::string OpenUrlMyStore::PLAY_STORE_URL() { return StoreLink("webPage"); }

void OpenUrlMyStore::OnStartUrl() {
  appUrl = PLAY_STORE_APP_URL();
  url = PLAY_STORE_URL();
}
