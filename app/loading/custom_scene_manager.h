#pragma once

#include <any>
#include <string>

// Moves between main screens under the loading overlay: first to the light transition
// screen "SceneLoading", then the target is preloaded there and faded in, so that heavy
// screens never freeze the interface while they load. One change at a time; state belongs
// to the world it runs in.
class CustomSceneManager {
 public:
  // Changes the main screen to `sceneName` with `data` for its OnActive, as
  // Zel::View::Manager::Load does. Ignored while a change runs; refused (logged, overlay
  // hidden) when the navigation cannot take it now.
  static void LoadSceneAsync(const std::string& sceneName, std::any data = {});

  static bool isLoadingScene();
  static const std::string& sceneLoadingName();
  // Seconds from the start of the preload to its readiness, once known.
  static float sceneLoadingTrackTime();

};
