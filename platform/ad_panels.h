#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/object.h"
#include "platform/simulated_ad_network.h"

class AdPanelsView;

namespace engine {
class GameObject;
}

// Shows where the simulated network's ads are, on a canvas above every canvas of the game
// ("DontDestroyOnLoad/AdPanels"): a full-screen ad as a labelled card over a dark backdrop
// that takes every touch, with its format, its ad unit id, a countdown (a rewarded ad: its
// progress and when the reward is earned) and a close button that, like Esc, works once
// the ad may close; a banner as a labelled strip at its position, sized from its AdSize in
// dp through the screen's dpi (a collapsible one taller, with a collapse control).
// Main thread only; the objects are made on the current world when first needed.
class AdPanels : public mobile_ads::AdNetworkDisplay {
 public:
  // `close` asks the network to close the full-screen ad with the given id.
  explicit AdPanels(std::function<void(uint64_t id)> close);
  ~AdPanels() override;
  AdPanels(const AdPanels&) = delete;
  AdPanels& operator=(const AdPanels&) = delete;

  void FullScreenOpened(const mobile_ads::FullScreenShowing& ad) override;
  void FullScreenEarned(uint64_t id) override;
  void FullScreenClosed(uint64_t id) override;
  void BannerChanged(const mobile_ads::BannerShowing& banner) override;

  bool fullScreenShowing() const { return m_fullScreenId != 0; }
  int bannersShown() const;
  // Null until something was shown.
  engine::GameObject* root() const;

 private:
  AdPanelsView* View();

  std::function<void(uint64_t)> m_close;
  engine::Ref<engine::GameObject> m_root;
  uint64_t m_fullScreenId = 0;
  std::map<uint64_t, mobile_ads::BannerShowing> m_banners;
};
