#pragma once

#include <string>

class ILoadingScreen;

// The full-screen loading overlay any code shows and hides with two calls. The overlay is
// made once, on first use, from the template "LoadingScreen/<DefaultLoadingScreenPrefab>",
// and kept across scene loads. State belongs to the world it was made in.
class LoadingAnywhere {
 public:
  static constexpr const char* prefabFolderPath = "LoadingScreen";

  // Makes the overlay (hidden) unless it exists. The template name counts only here, so a
  // later change of DefaultLoadingScreenPrefab has no effect on a made overlay.
  static void Init();
  // Does nothing while already showing.
  static void Show();
  // Lets the overlay go; it disappears by itself once it has been up long enough.
  static void Hide();

  static bool Loading();
  static bool IsInitialized();
  // The made overlay, or null.
  static ILoadingScreen* Screen();

  static const std::string& DefaultLoadingScreenPrefab();
  static void SetDefaultLoadingScreenPrefab(std::string name);
  // Seconds the overlay stays up at least once shown.
  static float MinimumLoadTime();
  static void SetMinimumLoadTime(float seconds);

};
