/*
 * Emits one textured or plain quad over the rect, and can size that rect to the picture's pixels.
 */
#include "engine/ui/raw_image.h"

#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void RawImage::OnPopulateMesh(UiMesh& mesh) {
  if (const RectTransform* rt = rectTransform()) mesh.AddQuad(rt->rect(), texture ? uvRect : Rect{0, 0, 1, 1}, color);
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture || rt == nullptr) return;
  // Merged anchors leave sizeDelta as the whole size: 256 pixels at uvRect.width 0.5 give 128.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({static_cast<float>(texture->width()) * uvRect.width,
                    static_cast<float>(texture->height()) * uvRect.height});
}

}  // namespace engine
