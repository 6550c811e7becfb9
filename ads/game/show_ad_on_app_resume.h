#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace Kestrova::AdsMediation {

class BannerAdObject;

// Shows an app-open ad each time the player comes back to the game, with the banners put
// away while it is up and put back afterwards. Screens that send the player out themselves
// (the share sheet, the gallery save) skip the next one. The static state belongs to the
// current world.
class ShowAdOnAppResume : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "ShowAdOnAppResume";

  // Design-time: this object shows resume ads.
  bool showAdOnResume = true;

  // The global gate: the title screen closes it while its own splash ad and first screen
  // are on their way.
  static bool overrideShowAdOnResume();
  static void SetOverrideShowAdOnResume(bool value);
  // Returns still to come that show no ad.
  static int resumeCountWithoutAd();
  // The next return to the game shows no app-open ad.
  static void SetNotShowAdOnNextResume();

  // Puts away every showing banner: a collapsible one is destroyed, any other hidden.
  static void HideCurrentBanners();
  // One regular top banner replaces whatever was put away.
  static void RestoreBanners();
  // The banners put away and still to be restored.
  static const std::vector<std::shared_ptr<BannerAdObject>>& showingBanners();
  static engine::Event<>& OnAllBannersHidden();
  static engine::Event<>& OnAllBannersRestored();

  // The resume ad's close callback.
  void OnOpenAdClose(bool isSuccess);

  void OnApplicationPause(bool paused) override;
};

}  // namespace Kestrova::AdsMediation
