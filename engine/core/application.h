#pragma once

#include <filesystem>
#include <string>

#include "engine/core/event.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

// The application as the game sees it: folders, version, language, platform, quit, focus
// and pause, and the link it was opened with.
class Application {
 public:
  static std::filesystem::path persistentDataPath();
  static std::filesystem::path temporaryCachePath();
  static std::filesystem::path packagePath();
  static std::string version();
  // The system language as an English name ("English", "Vietnamese", "ChineseSimplified"...),
  // from the world's setting or the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
  static std::string systemLanguage();
  static RuntimePlatform platform();
  static bool isMobilePlatform();
  static bool isFocused();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  // The link the application was opened with; empty when none.
  static std::string absoluteURL();
  // Asks the host to end after this frame; OnApplicationQuit then runs and the
  // preferences are saved.
  static void Quit();
  // Set by the platform's reachability service; local network by default.
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  // The host reports a link opened while running.
  static void ActivateDeepLink(const std::string& url);
  static Event<const std::string&>& deepLinkActivated();
  static Event<bool>& focusChanged();
  static Event<bool>& pauseChanged();
  static Event<>& quitting();

  // Maps a locale such as "vi_VN.UTF-8" or "zh_TW" to the language name.
  static std::string LanguageFromLocale(const std::string& locale);
};

// The logical screen the game lays out on; the window shows it scaled and letterboxed.
class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  // Safe area in screen pixels: x, y, width, height.
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
  };
  static Rect safeArea();
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void SetSafeArea(Rect area);
  enum class Orientation { Portrait, Landscape };
  static Orientation orientation();
};

}  // namespace engine
