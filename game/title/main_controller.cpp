#include "game/title/main_controller.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/admob/admob_manager.h"
#include "ads/admob/cache_admob_ad.h"
#include "ads/ad_placement.h"
#include "ads/ads_manager.h"
#include "ads/game/show_ad_on_app_resume.h"
#include "ads/remote_config_ads_placement.h"
#include "app/audio/audio_manager.h"
#include "app/diagnostics/error_logger.h"
#include "app/diagnostics/toast_message.h"
#include "app/loading/loading_anywhere.h"
#include "app/maintenance/temp_data.h"
#include "app/theme/theme_asset_collection.h"
#include "app/theme/theme_manager.h"
#include "app/view/manager.h"
#include "data/cache_data.h"
#include "data/catalogue_enums.h"
#include "data/const.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/saturating.h"
#include "engine/core/world_local.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/title/first_doll.h"
#include "platform/social_sdk.h"
#include "services/consent/ump_handler.h"
#include "services/consent/ump_manager.h"
#include "services/deep_link/deep_link_handler.h"
#include "services/firebase/firebase_manager.h"
#include "services/remote_config/firebase_remote_config_helper.h"
#include "showroom/showroom_controller.h"

using Kestrova::AdsMediation::AdsManager;
using Kestrova::AdsMediation::RemoteConfigAdsPlacement;
using Kestrova::AdsMediation::ShowAdOnAppResume;

namespace {

engine::WorldLocal<std::function<void()>>& BeforeLaunchCountHook() {
  static engine::WorldLocal<std::function<void()>> hook;
  return hook;
}

constexpr const char* kSavingOffMessage =
    "Saving is off for this session: the saved game could not be opened. Close any other copy of the game or free "
    "some disk space, then start again.";
constexpr float kSavingOffToastSeconds = 8.f;

constexpr const char* kDefaultTheme = "default";
constexpr const char* kChristmasTheme = "christmas";
constexpr const char* kHalloweenTheme = "halloween";
constexpr const char* kLoadingPrefix = "Loading_";
constexpr const char* kDefaultLoading = "Loading_default";
constexpr int kChristmasEmptyBackground = 1134;

constexpr float kLoadingBarEnd = 0.9f;
constexpr float kLoadingBarRun = 0.004f;
constexpr float kLoadingBarCreep = 0.0002f;

constexpr float kStartUpWaitSeconds = 3.f;
constexpr float kStartTapWaitSeconds = 2.f;
constexpr float kSplashChoiceWaitSeconds = 2.f;
constexpr float kSplashLoadWaitSeconds = 5.f;
constexpr int kDefaultTimeBetweenInterAd = 18;


// The remote list of switched-off catalogue items; anything but a JSON list of integers
// counts as no list, so a bad value can never keep the rest of the configuration out.
std::vector<int> ParseDisabledItems(const std::string& text) {
  try {
    const nlohmann::json parsed = nlohmann::json::parse(text);
    if (!parsed.is_array()) throw std::invalid_argument("not a list");
    std::vector<int> ids;
    ids.reserve(parsed.size());
    for (const nlohmann::json& entry : parsed) {
      if (!entry.is_number_integer()) throw std::invalid_argument("an entry is not an integer");
      ids.push_back(entry.get<int>());
    }
    return ids;
  } catch (const std::exception& e) {
    engine::Debug::LogError("MainController: disable_cosmetic_item \"" + text +
                            "\" is not a list of item ids, no item is disabled (" + e.what() + ")");
    return {};
  }
}

std::string CurrentThemeName() {
  ThemeManager* themes = ThemeManager::Instance();
  if (themes == nullptr || !themes->CurrentTheme()) return kDefaultTheme;
  const std::string& name = themes->CurrentTheme()->name();
  return name.empty() ? std::string(kDefaultTheme) : name;
}

}  // namespace

void MainController::SetLoadingValue(float value) {
  loadingValue = value;
  if (engine::Slider* bar = loadProgress.Get()) bar->SetValue(value);
}

void MainController::Start() {
  engine::Ref<MainController> self(this);
  for (const engine::Ref<engine::GameObject>& object : BtnStart) {
    engine::GameObject* go = object.Get();
    if (go == nullptr) continue;
    if (engine::Button* button = go->GetComponent<engine::Button>()) {
      button->onClick.AddListener([self] {
        if (MainController* controller = self.Get()) controller->OnStartButton();
      });
      break;
    }
  }
  if (engine::Button* social = socialButton.Get()) {
    social->onClick.AddListener([self] {
      if (MainController* controller = self.Get()) controller->LoadSocialPopup();
    });
  }
  StartCoroutine(CoStartUp());
}

engine::Routine MainController::CoStartUp() {
  ErrorLogger::Initialize();
  if (!engine::PlayerPrefs::SavingEnabled()) ReportSavingOff();
  LoadingAnywhere::SetDefaultLoadingScreenPrefab(kDefaultLoading);
  Zel::View::Manager::SetLoadingSceneName("Loading");
  Zel::View::Manager::SetShieldColor(engine::Color{0.f, 0.f, 0.f, 0.7f});
  if (engine::Button* social = socialButton.Get())
    social->gameObject()->SetActive(engine::PlayerPrefs::GetInt(OPEN_COUNT, 0) > 0);
  AdsManager::SetTIME_BETWEEN_ADS(30.f);
  Kestrova::AdMob::CacheAdmobAd::SetMaxCacheAdAmount(2);
  co_await engine::NextFrame();

  StartCoroutine(CoLoadingBarIncrement());
  co_await engine::NextFrame();

  engine::Ref<MainController> self(this);
  FirebaseManager::CheckWaitForReady([self](engine::Object*, bool ready) {
    if (MainController* controller = self.Get()) controller->OnFirebaseReady(ready);
  });
  FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([self](engine::Object*, bool success) {
    if (MainController* controller = self.Get()) controller->OnFirebaseRemoteReady(success);
  });
  Kestrova::Ump::UMPManager::RequiredToShowForm();
  float countdown = kStartUpWaitSeconds;
  while (!(firebaseCallbackSuccess && firebaseRemoteConfigInitDone)) {
    co_await engine::WaitForSeconds(kPollSeconds);
    countdown -= kPollSeconds;
    if (countdown <= 0.f) break;
  }

  if (FirebaseRemoteConfigHelper::GetBool("enable_gdpr", true)) co_await UmpHandler::CoInitUmp();

  FirebaseManager::LogEvent("Finish_Load_Firebase");
  InitAdsManager();
  co_await engine::NextFrame();

  if (AudioManager* audio = AudioManager::Instance()) audio->PlayBgm(Const::BGM_MAIN());
  if (engine::World::Get().config().debugBuild) {
    const int seed = static_cast<int>(engine::Random::value() * 1000000.f);
    ErrorLogger::LogToTextFile("Random seed: " + std::to_string(seed));
    engine::Random::InitState(seed);
  }
  if (engine::Label* caption = txtLoading.Get()) caption->gameObject()->SetActive(false);
  for (const engine::Ref<engine::GameObject>& object : BtnStart)
    if (engine::GameObject* go = object.Get()) go->SetActive(true);
}

void MainController::OnFirebaseReady(bool) {
  FirebaseManager::LogEvent("Main_Show");
  FirebaseManager::LogScreenView(MAIN_SCENE_NAME, MAIN_SCENE_NAME);
  FirebaseManager::SetUserProperties("VersionCode", "2");
  firebaseCallbackSuccess = true;
}

void MainController::OnFirebaseRemoteReady(bool) {
  firebaseRemoteConfigInitDone = true;
  if (FirebaseRemoteConfigHelper::GetBool("reward_ad_instant_timeout", false)) {
    Kestrova::AdMob::AdMobManager::SetTIMEOUT_LOADREWARDAD(0.f);
    FirebaseManager::SetUserProperties("abtest_group_ad_load", "instant");
    engine::Debug::Log("Reward ad will timeout instantly");
  } else {
    FirebaseManager::SetUserProperties("abtest_group_ad_load", "default");
  }

  LoadTheme();

  CacheData::SetData(CacheData::kDisableCosmeticItem,
                     ParseDisabledItems(FirebaseRemoteConfigHelper::GetString("disable_cosmetic_item", "[]")));

  // The overlay is made once; its name is kept as the one made so that it always tells
  // which template is on screen.
  if (!LoadingAnywhere::IsInitialized()) {
    const std::string theme = CurrentThemeName();
    std::string suffix = theme;
    if (theme != kChristmasTheme && FirebaseRemoteConfigHelper::GetBool("using_halloween_loading", false))
      suffix = kHalloweenTheme;
    std::string name = kLoadingPrefix + suffix;
    if (!engine::World::Get().resources().HasTemplate(std::string(LoadingAnywhere::prefabFolderPath) + "/" + name)) {
      engine::Debug::LogWarning("MainController: no loading overlay " + name + ", using " + kDefaultLoading);
      name = kDefaultLoading;
    }
    LoadingAnywhere::SetDefaultLoadingScreenPrefab(name);
  }
  LoadingAnywhere::Init();
}

void MainController::LoadTheme() {
  std::string id = FirebaseRemoteConfigHelper::GetString("theme_ui", kDefaultTheme);
  if (id.empty()) id = kDefaultTheme;
  if (ThemeManager* themes = ThemeManager::Instance()) themes->SetTheme(id, false);
  // The table always holds the background's entry (178); the christmas theme swaps in the
  // christmas background as the empty one.
  if (CurrentThemeName() == kChristmasTheme)
    Const::SetEmptySlotItemID(CosmeticCategories::background, kChristmasEmptyBackground);
}

void MainController::InitAdsManager() {
  FirebaseManager::LogEvent("Start_Init_Ads");
  ShowAdOnAppResume::SetOverrideShowAdOnResume(false);
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) {
    engine::Debug::LogError("MainController: no ads manager, no splash ad");
    _openAdType = OpenAdType::DontShow;
    return;
  }
  ads->Initialize();
  engine::Ref<MainController> self(this);
  RemoteConfigAdsPlacement::CheckAndHandleFetchConfig([self](bool success) {
    if (MainController* controller = self.Get()) controller->CheckShowOpenAds(success);
  });
  LoadAd();
}

void MainController::LoadAd() {
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) return;
  engine::Ref<MainController> self(this);
  ads->RequestAppOpenAd(
      AdPlacement::Splash_AppOpenAd,
      [self](bool success) {
        if (MainController* controller = self.Get()) controller->doneLoadAppOpenAd = success;
      },
      false);
  ads->RequestInterstitialNoShow(
      AdPlacement::Inter_Splash,
      [self](bool success) {
        if (MainController* controller = self.Get()) controller->doneLoadInterAd = success;
      },
      false);
}

void MainController::CheckShowOpenAds(bool success) {
  if (!success) {
    _openAdType = OpenAdType::AppOpenAd;
    return;
  }
  AdsManager* ads = AdsManager::Instance();
  const bool hidden = ads == nullptr || ads->DoNotShowAds(AdPlacement::Inter_Splash);
  _openAdType = hidden ? OpenAdType::AppOpenAd : OpenAdType::Interstitial;
}

engine::Routine MainController::CoLoadingBarIncrement() {
  engine::Slider* bar = loadProgress.Get();
  if (bar == nullptr) co_return;
  engine::Ref<engine::Slider> barRef(bar);
  // The bar is looked up again after every frame: the scene may tear it down first.
  while (barRef && barRef->value() < kLoadingBarEnd) {
    while (barRef && barRef->value() < loadingValue) {
      barRef->SetValue(barRef->value() + kLoadingBarRun);
      co_await engine::NextFrame();
    }
    if (!barRef) co_return;
    barRef->SetValue(barRef->value() + kLoadingBarCreep);
    co_await engine::NextFrame();
  }
}

void MainController::OnStartButton() {
  if (startTapped || LoadingAnywhere::Loading()) return;
  startTapped = true;
  // Asked first: the load may run to its end inside this call, and the tap's event belongs
  // before the load's own events.
  FirebaseManager::CheckWaitForReady([](engine::Object*, bool ready) {
    if (ready) FirebaseManager::LogEvent("Main_Btn_Start_Tap");
  });
  StartCoroutine(CoLoadGame());
}

void MainController::LoadSocialPopup() {
  if (LoadingAnywhere::Loading()) return;
  Zel::View::Add<Scenes::SocialLinkPopup>();
}

engine::Routine MainController::CoLoadGame() {
  LoadingAnywhere::Show();
  timeout = kStartTapWaitSeconds;
  while (!firebaseCallbackSuccess) {
    co_await engine::WaitForSeconds(kPollSeconds);
    timeout -= kPollSeconds;
    if (timeout <= 0.f) break;
  }

  loadingValue = kLoadingBarEnd;
  const int timeBetweenInterAd =
      FirebaseRemoteConfigHelper::GetInt("time_between_inter_ad", kDefaultTimeBetweenInterAd);
  AdsManager::SetTIME_BETWEEN_ADS(static_cast<float>(timeBetweenInterAd));
  FirebaseManager::SetUserProperties("abtest_time_between_inter_ad",
                                     timeBetweenInterAd == kDefaultTimeBetweenInterAd ? "default" : "test_inter_ad");

  co_await CoShowAd();

  FirebaseManager::LogEvent("Init_FaceBook");
  SocialSdk::Current().Init([] {
    ISocialSdk& sdk = SocialSdk::Current();
    if (sdk.IsInitialized())
      sdk.ActivateApp();
    else
      engine::Debug::LogWarning("MainController: the social SDK did not initialise");
  });

  InitCharacterData();
  if (const std::function<void()>& hook = BeforeLaunchCountHook().Get()) hook();
  // One commit with the first doll: a launch that ends before it leaves neither, and the next
  // one makes the first doll again; one that ends after it leaves both.
  const int launches = engine::SaturatingAdd(engine::PlayerPrefs::GetInt(OPEN_COUNT, 0), 1, OPEN_COUNT);
  engine::PlayerPrefs::SetInt(OPEN_COUNT, launches);
  engine::PlayerPrefs::Save();

  while (showingAppOpenAd) co_await engine::WaitForSeconds(kPollSeconds);

  HandleDeepLink();
  ShowAdOnAppResume::SetOverrideShowAdOnResume(true);
}

engine::Routine MainController::CoShowAd() {
  float countdown = kSplashChoiceWaitSeconds;
  while (_openAdType == OpenAdType::Unset) {
    co_await engine::WaitForSeconds(kPollSeconds);
    countdown -= kPollSeconds;
    if (countdown <= 0.f) break;
  }
  if (_openAdType == OpenAdType::Unset) _openAdType = OpenAdType::Interstitial;

  if (_openAdType != OpenAdType::AppOpenAd && _openAdType != OpenAdType::Interstitial) co_return;
  const bool appOpen = _openAdType == OpenAdType::AppOpenAd;
  std::optional<bool>& answer = appOpen ? doneLoadAppOpenAd : doneLoadInterAd;
  countdown = kSplashLoadWaitSeconds;
  while (!answer.has_value()) {
    co_await engine::WaitForSeconds(kPollSeconds);
    countdown -= kPollSeconds;
    if (countdown <= 0.f) break;
  }
  if (!answer.value_or(false)) co_return;
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) co_return;
  engine::Ref<MainController> self(this);
  if (appOpen) {
    FirebaseManager::LogEvent("Main_Show_Open_Ad");
    showingAppOpenAd = true;
    ads->ShowAppOpenAd(AdPlacement::App_Open_Ad, [self](bool success) {
      if (MainController* controller = self.Get()) controller->OnShowAppOpenAdSuccess(success);
    });
  } else {
    FirebaseManager::LogEvent("Main_Show_Inter_Ad");
    ads->ShowInterstitial(AdPlacement::Inter_Splash, [self](bool success) {
      if (MainController* controller = self.Get()) controller->OnShowInterOpenAdSuccess(success);
    });
  }
}

void MainController::OnShowAppOpenAdSuccess(bool) {
  showingAppOpenAd = false;
  PreloadGameAd();
}

void MainController::OnShowInterOpenAdSuccess(bool success) {
  showingAppOpenAd = false;
  if (success) TempData::AddSeeInterCount(1);
  PreloadGameAd();
}

void MainController::PreloadGameAd() {
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) return;
  ads->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, nullptr, false);
  ads->RequestInterstitialNoShow(AdPlacement::DressroomBG_ClickSave_Interstitial, nullptr, false);
}

void MainController::InitCharacterData() {
  charData.reset();
  if (engine::PlayerPrefs::GetInt(OPEN_COUNT, 0) != 0) return;
  CharacterData doll = User::CreateCharacter();
  DressAsFirstDoll(doll);
  User::data().characterSaves.insert_or_assign(doll.id, doll);
  User::WriteToPreferences();
  charData = std::move(doll);
}

void MainController::ReportSavingOff() {
  // An error goes to the log file, and in development builds the logger toasts it itself.
  engine::Debug::LogError(kSavingOffMessage);
  if (!ErrorLogger::IsShowingToasts()) ToastMessage::ShowMessage(kSavingOffMessage, kSavingOffToastSeconds);
}

void MainController::SetBeforeLaunchCountHook(std::function<void()> hook) { BeforeLaunchCountHook().Get() = std::move(hook); }

void MainController::HandleDeepLink() {
  if (DeepLinkHandler::HandleLaunchLinks()) return;
  ShowroomController::SceneData data(ShowroomController::TabToFocus::Character);
  data.preScene = MAIN_SCENE_NAME;
  data.createdCharacter = charData;
  ShowroomController::LoadShowroom(std::move(data));
}
