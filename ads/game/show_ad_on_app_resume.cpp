/*
 * Shows an app-open ad when the app comes back from a pause, unless a gate, another full-screen ad
 * or a pending skip stops it. On a resume that qualifies, the showing banners are put away and
 * listed, the ad is asked for, and its close callback requests the following ad and brings one
 * banner back. Gate, skip count, banner list and events sit in one per-world state, so the static
 * methods work without a live component. Hiding and restoring raise their events even when no
 * banner was involved.
 */
#include "ads/game/show_ad_on_app_resume.h"

#include <algorithm>

#include "ads/ad_objects.h"
#include "ads/ad_placement.h"
#include "ads/admob/cache_admob_ad.h"
#include "ads/ads_manager.h"
#include "ads/banner_manager.h"
#include "app/view/manager.h"
#include "data/const.h"
#include "engine/core/world_local.h"

namespace Kestrova::AdsMediation {

namespace {

struct ResumeState {
  bool overrideShowAdOnResume = true;
  int resumeCountWithoutAd = 0;
  std::vector<std::shared_ptr<BannerAdObject>> showingBanners;
  // Events cannot be moved, and the world-local store swaps its state by assignment.
  std::shared_ptr<engine::Event<>> onAllBannersHidden = std::make_shared<engine::Event<>>();
  std::shared_ptr<engine::Event<>> onAllBannersRestored = std::make_shared<engine::Event<>>();
};

engine::WorldLocal<ResumeState>& State() {
  static engine::WorldLocal<ResumeState> state;
  return state;
}

BannerTransform RegularTopBanner() {
  BannerTransform transform(AdPosition::Top);
  transform.adSizeData = Const::FullWidthBannerAdSize();
  return transform;
}

// A return from a full-screen ad also resumes the app on phones; it is not the player coming back.
bool FullScreenAdUp(const AdsManager& core) {
  return core.ShowingAppOpenAd() || core.ShowingInterstitial() || core.ShowingRewardAd();
}

// Every refused resume ends here too, so only ask when no app-open ad is ready or on its way.
void RequestNextResumeAd() {
  AdsManager* core = AdsManager::InstanceIfExists();
  if (core == nullptr) return;
  if (core->IsLoadingAppOpenAd() || AdMob::CacheAdmobAd::HasReadyAppOpenAd(AdPlacement::GameResume_AppOpenAD)) return;
  core->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, nullptr, false);
}

// A free function, so the close callback can still run it after the component is gone.
void AfterResumeAd() {
  RequestNextResumeAd();
  ShowAdOnAppResume::RestoreBanners();
}

}  // namespace

bool ShowAdOnAppResume::overrideShowAdOnResume() { return State().Get().overrideShowAdOnResume; }
void ShowAdOnAppResume::SetOverrideShowAdOnResume(bool value) { State().Get().overrideShowAdOnResume = value; }
int ShowAdOnAppResume::resumeCountWithoutAd() { return State().Get().resumeCountWithoutAd; }
// Sets the count instead of adding to it: two calls before one return still skip a single ad.
void ShowAdOnAppResume::SetNotShowAdOnNextResume() { State().Get().resumeCountWithoutAd = 1; }

void ShowAdOnAppResume::HideCurrentBanners() {
  ResumeState& state = State().Get();
  AdsManager* core = AdsManager::InstanceIfExists();
  BannerManager* banners = AdsManager::GetBannerManager();
  if (core != nullptr && banners != nullptr) {
    // Copied: hiding and destroying go back into the manager.
    const std::map<AdPlacement::Type, std::shared_ptr<BannerAdObject>> cached = banners->CachedBanners();
    for (const auto& [placement, banner] : cached) {
      if (banner == nullptr || banner->State() != AdObjectState::Showing) continue;
      if (banner->TransformData.Collapsible)
        core->DestroyBanner(placement);
      else
        core->HideBanner(placement);
      // A second hide before the restore may meet the same banner again; it is listed once.
      if (std::find(state.showingBanners.begin(), state.showingBanners.end(), banner) == state.showingBanners.end())
        state.showingBanners.push_back(banner);
    }
  }
  // The local pointer keeps the event alive should a listener replace the world's state.
  std::shared_ptr<engine::Event<>> hidden = state.onAllBannersHidden;
  hidden->Invoke();
}

void ShowAdOnAppResume::RestoreBanners() {
  ResumeState& state = State().Get();
  // The list serves only as a yes or no here: three banners put away still bring back one.
  if (!state.showingBanners.empty()) {
    if (AdsManager* core = AdsManager::InstanceIfExists())
      core->ShowBanner(AdPlacement::Gameplay_Banner, RegularTopBanner(), nullptr);
  }
  // Emptied before the event, so a listener sees nothing left to restore.
  state.showingBanners.clear();
  // Raised even when nothing was put away: the collapsible cycle waits for it to go on.
  std::shared_ptr<engine::Event<>> restored = state.onAllBannersRestored;
  restored->Invoke();
}

const std::vector<std::shared_ptr<BannerAdObject>>& ShowAdOnAppResume::showingBanners() {
  return State().Get().showingBanners;
}

engine::Event<>& ShowAdOnAppResume::OnAllBannersHidden() { return *State().Get().onAllBannersHidden; }
engine::Event<>& ShowAdOnAppResume::OnAllBannersRestored() { return *State().Get().onAllBannersRestored; }

// The result is ignored: a failed ad has to bring the banners back as well.
void ShowAdOnAppResume::OnOpenAdClose(bool) { AfterResumeAd(); }

void ShowAdOnAppResume::OnApplicationPause(bool paused) {
  if (paused) return;
  // Returns stopped by these gates or by a full-screen ad do not use up a skip.
  if (!AdsManager::Initialized() || !showAdOnResume || !overrideShowAdOnResume() || Zel::View::Manager::LoadingActive())
    return;
  AdsManager* core = AdsManager::InstanceIfExists();
  if (core == nullptr || FullScreenAdUp(*core)) return;
  ResumeState& state = State().Get();
  // With a count of 1, this return takes the else branch and lowers it to 0, and the next one can
  // show an ad.
  if (state.resumeCountWithoutAd <= 0) {
    HideCurrentBanners();
    engine::Ref<ShowAdOnAppResume> self(this);
    core->ShowAppOpenAd(AdPlacement::GameResume_AppOpenAD, [self](bool isSuccess) {
      if (ShowAdOnAppResume* own = self.Get())
        own->OnOpenAdClose(isSuccess);
      else
        AfterResumeAd();
    });
  } else {
    --state.resumeCountWithoutAd;
  }
  state.resumeCountWithoutAd = std::max(0, state.resumeCountWithoutAd);
}

}  // namespace Kestrova::AdsMediation
