#include "app/title/main_controller.h"

// Skeleton: the start-up fills this in.

void MainController::SetLoadingValue(float value) { loadingValue = value; }
void MainController::OnStartButton() {}
void MainController::LoadSocialPopup() {}
void MainController::OnFirebaseReady(bool) {}
void MainController::OnFirebaseRemoteReady(bool) {}
void MainController::CheckShowOpenAds(bool) {}
void MainController::InitCharacterData() {}
void MainController::HandleDeepLink() {}
void MainController::Start() {}
engine::Routine MainController::CoStartUp() { co_return; }
engine::Routine MainController::CoLoadingBarIncrement() { co_return; }
engine::Routine MainController::CoLoadGame() { co_return; }
engine::Routine MainController::CoShowAd() { co_return; }
void MainController::InitAdsManager() {}
void MainController::LoadAd() {}
void MainController::LoadTheme() {}
void MainController::OnShowAppOpenAdSuccess(bool) {}
void MainController::OnShowInterOpenAdSuccess(bool) {}
void MainController::PreloadGameAd() {}
