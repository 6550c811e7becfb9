#include "ads/game/show_ad_on_app_resume.h"

#include "ads/ad_objects.h"
#include "ads/game/register_ad_hooks.h"

// Skeleton: the resume half fills this in.

namespace Kestrova::AdsMediation {

namespace {
bool g_override = true;
int g_resumeCount = 0;
}  // namespace

bool ShowAdOnAppResume::overrideShowAdOnResume() { return g_override; }
void ShowAdOnAppResume::SetOverrideShowAdOnResume(bool value) { g_override = value; }
int ShowAdOnAppResume::resumeCountWithoutAd() { return g_resumeCount; }
void ShowAdOnAppResume::SetNotShowAdOnNextResume() { g_resumeCount = 1; }
void ShowAdOnAppResume::HideCurrentBanners() {}
void ShowAdOnAppResume::RestoreBanners() {}
const std::vector<std::shared_ptr<BannerAdObject>>& ShowAdOnAppResume::showingBanners() {
  static const std::vector<std::shared_ptr<BannerAdObject>> none;
  return none;
}
engine::Event<>& ShowAdOnAppResume::OnAllBannersHidden() {
  static engine::Event<> event;
  return event;
}
engine::Event<>& ShowAdOnAppResume::OnAllBannersRestored() {
  static engine::Event<> event;
  return event;
}
void ShowAdOnAppResume::OnOpenAdClose(bool) {}
void ShowAdOnAppResume::OnApplicationPause(bool) {}

}  // namespace Kestrova::AdsMediation

void RegisterResumeAds(engine::World&) {}
void CreateResumeAdObjects() {}
