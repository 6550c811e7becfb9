#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

// A services folder holding only a test ad account ("ads.json"), removed at the end. Its ad
// units are "unit/<group>": splash, banner, collapsible, inter, rewarded and open.
class AdAccountFolder {
 public:
  AdAccountFolder() {
    std::random_device device;
    m_path = std::filesystem::temp_directory_path() / ("pellimore-ads-" + std::to_string(device()));
    std::filesystem::create_directories(m_path);
    std::ofstream(m_path / "ads.json", std::ios::binary) << R"({
  "appId": "app~1",
  "adUnits": {"splashInterstitial": "unit/splash", "banner": "unit/banner", "collapsibleBanner": "unit/collapsible",
              "interstitial": "unit/inter", "rewarded": "unit/rewarded", "appOpen": "unit/open"},
  "interstitialKeyword": "dolls"
})";
  }
  ~AdAccountFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  AdAccountFolder(const AdAccountFolder&) = delete;
  AdAccountFolder& operator=(const AdAccountFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};
