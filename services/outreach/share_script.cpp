/*
 * Captures the screen, stores pictures as a PNG in the temporary cache and passes text or pictures
 * to the platform's share sheet. Captures and picture shares run as coroutines that wait for the
 * end of the frame, while a text share goes out at once. A hook kept per world runs just before
 * the sheet is called. The outcome of a picture share is logged as an analytics event.
 */
#include "services/outreach/share_script.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/routine.h"
#include "engine/core/world_local.h"
#include "engine/render/texture.h"
#include "services/firebase/firebase_manager.h"

namespace {

struct ShareHooks {
  std::function<void()> beforeShare;
};

engine::WorldLocal<ShareHooks> g_hooks;

std::shared_ptr<engine::Texture2D> ReadScreen(engine::Rect crop) {
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  // The texture has the size of the whole screen even for a smaller crop, whose pixels are read to
  // its 0, 0 corner.
  auto picture = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGB24);
  picture->name = "Screenshot";
  crop.x = std::clamp(crop.x, 0.f, static_cast<float>(width));
  crop.y = std::clamp(crop.y, 0.f, static_cast<float>(height));
  // The origin has to be clamped first, since the room left for the size depends on it. On a
  // screen 1080 wide, a crop with x 900 and width 400 is cut to 1080 - 900 = 180, and one with x
  // 1200 ends up with width 0.
  crop.width = std::clamp(crop.width, 0.f, static_cast<float>(width) - crop.x);
  crop.height = std::clamp(crop.height, 0.f, static_cast<float>(height) - crop.y);
  picture->ReadPixels(crop, 0, 0);
  picture->Apply();
  return picture;
}

engine::Routine CaptureAtEndOfFrame(engine::Rect crop, ShareScript::TextureCallback onComplete) {
  // The wait lets the frame finish drawing, so the picture does not hold a half-drawn screen.
  co_await engine::WaitForEndOfFrame();
  std::shared_ptr<engine::Texture2D> picture = ReadScreen(crop);
  if (onComplete) onComplete(std::move(picture));
}

engine::Routine ShareAtEndOfFrame(ShareScript* self, std::shared_ptr<engine::Texture2D> texture,
                                  bool (*write)(const engine::Texture2D&)) {
  co_await engine::WaitForEndOfFrame();
  // A failed write ends the share here: the hook does not run, the sheet does not open and
  // lastShareType keeps its old value.
  if (!write(*texture)) co_return;
  self->lastShareType = ShareScript::shareType_Image;
  if (const auto& hook = g_hooks.Get().beforeShare) hook();
  ShareRequest request;
  request.subject = self->m_Subject;
  request.text = self->m_ShareText;
  request.file = ShareScript::SharedImagePath();
  // The sheet answers at a later time, so the callback holds a Ref and not the raw self pointer.
  engine::Ref<ShareScript> owner(self);
  ShareSheet::Current().Share(request, [owner](ShareResult result, const std::string& target) {
    // The outcome counts even when the sharing screen has closed meanwhile.
    if (ShareScript* script = owner.Get())
      script->OnShareComplete(result, target);
    else
      ShareScript::LogShareOutcome(result, target);
  });
}

}  // namespace

void ShareScript::ScreenshotToTexture2D(engine::Behaviour* caller, TextureCallback onComplete) {
  ScreenshotToTexture2D(caller,
                        engine::Rect{0.f, 0.f, static_cast<float>(engine::Screen::width()),
                                     static_cast<float>(engine::Screen::height())},
                        std::move(onComplete));
}

void ShareScript::ScreenshotToTexture2D(engine::Behaviour* caller, engine::Rect crop, TextureCallback onComplete) {
  // On this path onComplete is not called, so a caller must not count on it for cleanup.
  if (caller == nullptr) {
    engine::Debug::LogError("ShareScript: a screenshot needs an object to wait on");
    return;
  }
  caller->StartCoroutine(CaptureAtEndOfFrame(crop, std::move(onComplete)));
}

// The name is fixed, so shared pictures and saved screenshots use the same file, and a later one
// takes the place of the earlier.
std::filesystem::path ShareScript::SharedImagePath() {
  return engine::Application::temporaryCachePath() / SHARED_IMAGE_NAME;
}

void ShareScript::SetBeforeShareHook(std::function<void()> hook) { g_hooks.Get().beforeShare = std::move(hook); }

bool ShareScript::WriteSharedImage(const engine::Texture2D& texture) {
  const std::vector<uint8_t> png = texture.EncodeToPNG();
  // An empty encoding counts as a failure too, which keeps an empty file from being written and
  // shared.
  if (png.empty() || !engine::File::WriteAllBytes(SharedImagePath(), png)) {
    engine::Debug::LogError("ShareScript: could not write " + SharedImagePath().string() + "; nothing shared");
    return false;
  }
  return true;
}

void ShareScript::ShareTexture(std::shared_ptr<engine::Texture2D> texture) {
  if (!texture) {
    engine::Debug::LogError("ShareScript: no picture to share");
    return;
  }
  // The coroutine takes over the shared pointer, so the texture stays alive through the wait even
  // if the caller lets go of it.
  StartCoroutine(ShareAtEndOfFrame(this, std::move(texture), &ShareScript::WriteSharedImage));
}

void ShareScript::ShareText() {
  if (const auto& hook = g_hooks.Get().beforeShare) hook();
  ShareRequest request;
  request.subject = m_Subject;
  request.title = m_Title;
  request.text = m_ShareText;
  // No callback is given, so a text share leaves no outcome event. lastShareType is not touched
  // either.
  ShareSheet::Current().Share(request, nullptr);
}

// Stores the full screen at SharedImagePath without opening the sheet or running the hook. The
// file appears after the end of the frame, not when this call returns.
void ShareScript::ShareScreenshot() {
  ScreenshotToTexture2D(this, [](std::shared_ptr<engine::Texture2D> picture) {
    if (picture) WriteSharedImage(*picture);
  });
}

void ShareScript::OnShareComplete(ShareResult result, const std::string& shareTarget) {
  LogShareOutcome(result, shareTarget);
}

std::string ShareScript::EventNameOf(ShareResult result) {
  switch (result) {
    case ShareResult::Shared:
      return "NShare_Success";
    case ShareResult::NotShared:
      return "NShare_Canceled";
    // Leaves the switch for the return below, which also covers a value outside the enum.
    case ShareResult::Unknown:
      break;
  }
  return "NShare_Unknown";
}

// Needs no live ShareScript, so the sheet's callback can still report after the component has been
// destroyed.
void ShareScript::LogShareOutcome(ShareResult result, const std::string& shareTarget) {
  FirebaseManager::LogEvent(EventNameOf(result), "message", "target:" + shareTarget);
}
