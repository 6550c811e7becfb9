#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "platform/share_sheet.h"

namespace engine {
class Texture2D;
}

// Shares a text or a picture through the platform's share sheet and logs the outcome of a
// picture share ("NShare_Unknown", "NShare_Success", "NShare_Canceled").
class ShareScript : public engine::Behaviour {
 public:
  static constexpr const char* shareType_Image = "Image";
  static constexpr const char* SHARED_IMAGE_NAME = "shared_img.png";

  std::string m_Subject;
  std::string m_Title;
  std::string m_ShareText;
  std::string lastShareType;

  using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;
  // At the end of this frame reads the whole screen into a new RGB picture of screen size
  // and hands it to `onComplete`. The wait runs on `caller`: nothing happens when it is
  // inactive or destroyed first.
  static void ScreenshotToTexture2D(engine::Behaviour* caller, TextureCallback onComplete);
  // The same for `crop` (screen pixels, origin at the lower left), read into the lower
  // left of a screen-size picture.
  static void ScreenshotToTexture2D(engine::Behaviour* caller, engine::Rect crop, TextureCallback onComplete);

  // "shared_img.png" in the temporary cache folder; each picture share replaces it.
  static std::filesystem::path SharedImagePath();
  // Ads install what must happen before the sheet takes the player out of the game (no
  // app-open ad on the way back).
  static void SetBeforeShareHook(std::function<void()> hook);

  // At the end of this frame writes the picture as the share file and opens the sheet.
  void ShareTexture(std::shared_ptr<engine::Texture2D> texture);
  // Opens the sheet with the subject, title and text; no outcome is logged.
  void ShareText();
  // At the end of this frame captures the screen into the share file; opens no sheet.
  void ShareScreenshot();
  void OnShareComplete(ShareResult result, const std::string& shareTarget);
  // The analytics event OnShareComplete logs.
  static void LogShareOutcome(ShareResult result, const std::string& shareTarget);
  static std::string EventNameOf(ShareResult result);

 private:
  static bool WriteSharedImage(const engine::Texture2D& texture);
};
