/*
 * Gives static access to application and screen state that lives in the current World; nothing is
 * stored here, so most calls simply read or write that world's config, time or app state. The real
 * logic is in finding the system language, which takes a configured name or parses a locale from
 * the environment, and in the small rules that tie screen size, safe area and orientation
 * together.
 */
#include "engine/core/application.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/core/world.h"

namespace engine {

std::filesystem::path Application::persistentDataPath() { return World::Get().config().dataPath; }
std::filesystem::path Application::temporaryCachePath() { return World::Get().config().cachePath; }
std::filesystem::path Application::packagePath() { return World::Get().config().packagePath; }
std::string Application::version() { return World::Get().config().version; }

// Reduces the locale to a lowercase language code and a region, then looks up the code.
// "vi_VN.UTF-8" is cut to "vi_VN", split into "vi" and "VN", and gives "Vietnamese".
std::string Application::LanguageFromLocale(const std::string& locale) {
  std::string tag = locale.substr(0, locale.find_first_of(".@"));
  // Accepts both the "pt-BR" and the "pt_BR" style.
  std::replace(tag.begin(), tag.end(), '-', '_');
  std::string language = tag.substr(0, tag.find('_'));
  // The unsigned char parameter matters: tolower is undefined for negative char values.
  std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return std::tolower(c); });
  // The size test covers tags with no region, such as "en"; the + 1 skips the underscore.
  std::string region = tag.size() > language.size() ? tag.substr(language.size() + 1) : std::string();
  // Chinese is the one language whose name depends on the region or script; a bare "zh" counts as
  // simplified.
  if (language == "zh") {
    bool traditional = region == "TW" || region == "HK" || region == "MO" || region == "Hant";
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
  }
  // Some languages appear under two codes, such as "he" and the older "iw", because systems may
  // report either.
  static const std::map<std::string, std::string> names{
      {"en", "English"},    {"vi", "Vietnamese"}, {"es", "Spanish"},  {"pt", "Portuguese"}, {"fr", "French"},
      {"de", "German"},     {"it", "Italian"},    {"ru", "Russian"},  {"ja", "Japanese"},   {"ko", "Korean"},
      {"th", "Thai"},       {"id", "Indonesian"}, {"in", "Indonesian"}, {"tr", "Turkish"},  {"ar", "Arabic"},
      {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hi", "Hindi"},    {"pl", "Polish"},     {"nl", "Dutch"},
      {"ms", "Malay"},      {"fil", "Filipino"},  {"tl", "Filipino"}, {"uk", "Ukrainian"},  {"sv", "Swedish"},
      {"cs", "Czech"},      {"ro", "Romanian"},   {"hu", "Hungarian"}, {"el", "Greek"},     {"da", "Danish"},
      {"fi", "Finnish"},    {"nb", "Norwegian"},  {"no", "Norwegian"}};
  auto it = names.find(language);
  return it == names.end() ? "Unknown" : it->second;
}

std::string Application::systemLanguage() {
  const std::string& configured = World::Get().config().systemLanguage;
  // Returned as it is, without mapping, so the setting must already be a language name and not a
  // locale.
  if (!configured.empty()) return configured;
  // Tried in this order, and the first one with a value decides, even if its language turns out to
  // be unknown. An empty variable counts as unset.
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') continue;
    std::string locale(value);
    // "vi:en" becomes "vi", the first preference.
    locale = locale.substr(0, locale.find(':'));  // LANGUAGE may list several
    // The rfind at position 0 is a prefix test, so "C.UTF-8" matches as well as plain "C".
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "English";
    return LanguageFromLocale(locale);
  }
  return "English";
}

RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }
bool Application::isMobilePlatform() { return false; }
bool Application::isFocused() { return World::Get().app().focused; }
int Application::targetFrameRate() { return World::Get().time().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { World::Get().time().targetFrameRate = fps; }
std::string Application::absoluteURL() { return World::Get().app().launchUrl; }
void Application::Quit() { World::Get().RequestQuit(); }
NetworkReachability Application::internetReachability() {
  // The world keeps this as a plain int, so the getter and setter must cast to and from the same
  // enum.
  return static_cast<NetworkReachability>(World::Get().app().reachability);
}
void Application::SetInternetReachability(NetworkReachability reachability) {
  World::Get().app().reachability = static_cast<int>(reachability);
}

void Application::ActivateDeepLink(const std::string& url) {
  World& world = World::Get();
  // Stored before the event fires, so a listener that reads absoluteURL sees the new link.
  world.app().launchUrl = url;
  world.app().deepLinkActivated.Invoke(url);
}
Event<const std::string&>& Application::deepLinkActivated() { return World::Get().app().deepLinkActivated; }
Event<bool>& Application::focusChanged() { return World::Get().app().focusChanged; }
Event<bool>& Application::pauseChanged() { return World::Get().app().pauseChanged; }
Event<>& Application::quitting() { return World::Get().app().quitting; }

int Screen::width() { return World::Get().app().screenWidth; }
int Screen::height() { return World::Get().app().screenHeight; }
float Screen::dpi() { return World::Get().app().dpi; }
Screen::Rect Screen::safeArea() {
  const AppState& app = World::Get().app();
  return {app.safeX, app.safeY, app.safeWidth, app.safeHeight};
}
void Screen::SetSize(int width, int height) {
  AppState& app = World::Get().app();
  app.screenWidth = width;
  app.screenHeight = height;
  // A new size resets the safe area to the whole screen, so a custom safe area must be set after
  // the size.
  app.safeX = app.safeY = 0;
  app.safeWidth = static_cast<float>(width);
  app.safeHeight = static_cast<float>(height);
}
void Screen::SetDpi(float dpi) { World::Get().app().dpi = dpi; }
void Screen::SetSafeArea(Rect area) {
  AppState& app = World::Get().app();
  app.safeX = area.x;
  app.safeY = area.y;
  app.safeWidth = area.width;
  app.safeHeight = area.height;
}
Screen::Orientation Screen::orientation() {
  const AppState& app = World::Get().app();
  // A square screen counts as portrait.
  return app.screenWidth > app.screenHeight ? Orientation::Landscape : Orientation::Portrait;
}

}  // namespace engine
