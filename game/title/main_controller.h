#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/view/screen.h"
#include "data/character_data.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Label;
class Slider;
class World;
}  // namespace engine

// The title screen "Main", the first scene the game opens. While it shows it brings up the
// screen framework, waits a bounded time for analytics and the first remote configuration,
// applies that configuration, runs the consent flow, starts the ads and asks for the splash
// ads, then shows Start. The Start tap shows one splash ad when it is ready in time, makes the
// first doll on the very first launch, counts the launch and opens a pending link or the
// showroom. Every wait polls at 0.01 s against a countdown, so each has a fixed budget.
class MainController : public Zel::View::Screen<Scenes::Main> {
 public:
  static constexpr const char* MAIN_SCENE_NAME = Scenes::Main::name;
  static constexpr const char* OPEN_COUNT = "OPEN_COUNT";
  static constexpr float kPollSeconds = 0.01f;

  enum class OpenAdType { Unset = 0, AppOpenAd = 1, Interstitial = 2, DontShow = 3 };

  // Design-time references, set by the scene.
  engine::Ref<engine::Button> socialButton;
  engine::Ref<engine::Slider> loadProgress;
  std::vector<engine::Ref<engine::GameObject>> BtnStart;
  engine::Ref<engine::Label> txtLoading;

  float LoadingValue() const { return loadingValue; }
  // Also moves the bar.
  void SetLoadingValue(float value);
  OpenAdType MyOpenAdType() const { return _openAdType; }
  void SetMyOpenAdType(OpenAdType type) { _openAdType = type; }

  void OnStartButton();
  void LoadSocialPopup();

  // State the routines poll; public for the screen's tests.
  bool firebaseCallbackSuccess = false;
  bool firebaseRemoteConfigInitDone = false;
  std::optional<bool> doneLoadAppOpenAd;
  std::optional<bool> doneLoadInterAd;
  bool showingAppOpenAd = false;
  float timeout = 2.f;
  // The doll made on the first launch; none on later launches.
  std::optional<CharacterData> charData;

  // Handlers, public so that tests can drive them one at a time.
  void OnFirebaseReady(bool ready);
  void OnFirebaseRemoteReady(bool success);
  void CheckShowOpenAds(bool success);
  // Stores the first launch's doll in the player state and writes the state into the
  // preferences; the launch count's commit takes both.
  void InitCharacterData();
  void HandleDeepLink();

  // A seam for tests, run between the first doll and the launch count, where a kill of the
  // game would land. Belongs to the current world.
  static void SetBeforeLaunchCountHook(std::function<void()> hook);

  void Start() override;

 private:
  engine::Routine CoStartUp();
  engine::Routine CoLoadingBarIncrement();
  engine::Routine CoLoadGame();
  engine::Routine CoShowAd();
  // The preferences could not be opened, so nothing of this session will be kept: the log
  // and the player are told.
  static void ReportSavingOff();
  void InitAdsManager();
  void LoadAd();
  void LoadTheme();
  void OnShowAppOpenAdSuccess(bool success);
  void OnShowInterOpenAdSuccess(bool success);
  static void PreloadGameAd();

  float loadingValue = 0.f;
  OpenAdType _openAdType = OpenAdType::Unset;
  // Start leads on only once: the load can end inside the tap and hide the overlay again.
  bool startTapped = false;
};

// Registers the scene "Main"; the back key does nothing there.
void RegisterMainScene(engine::World& world);
