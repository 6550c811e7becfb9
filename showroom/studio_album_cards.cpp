#include "showroom/studio_album_cards.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "showroom/user_studio.h"

namespace Quillet_2::Studio {

namespace {

// What a camera sees, as a picture of its pixel size.
std::shared_ptr<engine::Texture2D> Capture(engine::Camera& camera) {
  const int width = std::max(1, camera.pixelWidth());
  const int height = std::max(1, static_cast<int>(camera.pixelRect().height));
  auto target = engine::RenderTexture::GetTemporary(width, height);
  auto previousTarget = camera.targetTexture;
  engine::RenderTexture* previousActive = engine::RenderTexture::active();
  camera.targetTexture = target;
  camera.Render();
  engine::RenderTexture::SetActive(target.get());
  auto picture = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGB24);
  picture->ReadPixels(engine::Rect(0.f, 0.f, static_cast<float>(width), static_cast<float>(height)), 0, 0);
  picture->Apply();
  engine::RenderTexture::SetActive(previousActive);
  camera.targetTexture = previousTarget;
  engine::RenderTexture::ReleaseTemporary(target);
  return picture;
}

}  // namespace

void StudioCardBase::Show(std::shared_ptr<engine::Texture2D> picture) {
  engine::RawImage* image = thumbnail.Get();
  if (image == nullptr || !picture || picture->width() <= 0) return;
  auto* rect = image->gameObject()->GetComponent<engine::RectTransform>();
  const float oldHeight = rect != nullptr ? rect->rect().height : 0.f;
  image->texture = std::move(picture);
  if (rect == nullptr) return;
  const float newHeight =
      rect->rect().width / static_cast<float>(image->texture->width()) * static_cast<float>(image->texture->height());
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, newHeight);
  if (isScaleRect && oldHeight > 0.f) {
    if (engine::RectTransform* frame = border.Get()) {
      engine::Vector3 scale = frame->localScale();
      scale.y *= newHeight / oldHeight;
      frame->SetLocalScale(scale);
    }
  }
}

void StudioSaveDisplay::Setup(int stateID) {
  const StudioStateSnapShot* snapshot = UserStudio::AllStudioStateShapshot().Get(std::to_string(stateID));
  if (snapshot == nullptr) {
    engine::Debug::LogError("studio state " + std::to_string(stateID) + " don't found");
    return;
  }
  m_stateID = stateID;
  auto path = UserStudio::PhotoPath(snapshot->fileName);
  if (!path) return;
  auto bytes = engine::File::ReadAllBytes(*path);
  if (!bytes) return;
  auto picture = engine::Texture2D::Decode(*bytes, snapshot->fileName);
  if (!picture) {
    engine::Debug::LogError("Studio photo " + path->string() + " is not a picture");
    return;
  }
  Show(std::move(picture));
}

void StudioSaveDisplay::OnClickThumbnail() {
  if (onClickStudioStateThumbnail) onClickStudioStateThumbnail(m_stateID);
}

void StudioStateTempDisplay::Setup(int stateID) {
  m_stateID = stateID;
  engine::Camera* camera = cam.Get() != nullptr ? cam.Get() : engine::Camera::main();
  if (camera == nullptr) return;
  Show(Capture(*camera));
}

}  // namespace Quillet_2::Studio
