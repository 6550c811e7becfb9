#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/game/register_ad_hooks.h"
#include "platform/fake_mobile_ads.h"
#include "tests/ads/ad_hooks_world.h"

namespace resume_test {

inline constexpr const char* kBannerUnit = "unit/banner";
inline constexpr const char* kCollapsibleUnit = "unit/collapsible";
inline constexpr const char* kAppOpenUnit = "unit/open";

// A game past its title screen over the fake ad network with the resume hooks.
class ResumeWorld : public AdHooksWorld {
 protected:
  explicit ResumeWorld(TestWorld::Rendering rendering = TestWorld::Rendering::Null) : AdHooksWorld(rendering) {}

  void RegisterHooks(engine::World& game) override { RegisterResumeAds(game); }

  // The start-up's own app-open ad, loaded; later resumes show it.
  void LoadAppOpenAd() {
    bool answered = false;
    bool loaded = false;
    ads->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, [&](bool success) {
      answered = true;
      loaded = success;
    }, false);
    ASSERT_TRUE(StepUntil([&] { return answered; }));
    ASSERT_TRUE(loaded);
  }

  // The player leaves the game and comes back.
  void LeaveAndComeBack() {
    world->world().SendApplicationPause(true);
    world->Step();
    world->world().SendApplicationPause(false);
    world->Step();
  }

  // The live banner views of the ad unit.
  std::vector<std::shared_ptr<mobile_ads::BannerView>> LiveViews(const std::string& adUnitId) const {
    std::vector<std::shared_ptr<mobile_ads::BannerView>> live;
    for (const auto& view : fake->bannerViews())
      if (view->GetAdUnitID() == adUnitId && !view->IsDestroyed()) live.push_back(view);
    return live;
  }
  int Loads(const std::string& adUnitId) const {
    int count = 0;
    for (const auto& record : fake->loads())
      if (record.adUnitId == adUnitId) ++count;
    return count;
  }
};

}  // namespace resume_test
