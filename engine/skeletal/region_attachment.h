#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Sprite;

// A picture placed on a slot's bone: its own offset, rotation (degrees) and scale relative to
// the bone, its size in rig units and the point of it (0..1 each way) that sits at the offset.
struct RegionAttachment {
  std::string name;
  std::string picture;  // a resource path relative to the rig's folder, or a name in its atlas
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  float width = 0, height = 0;  // 0: the picture's own size in pixels
  Vector2 pivot{0.5f, 0.5f};

  // Corners in the bone's space (bottom-left, bottom-right, top-right, top-left) for a
  // picture of the given pixel size (used when width or height is 0).
  std::array<Vector2, 4> Corners(float pictureWidth, float pictureHeight) const;

 private:
  friend class SkeletonData;
  // Resolved on first draw by SkeletonData::PictureOf; shared data, main thread only.
  mutable std::shared_ptr<Sprite> m_sprite;
  mutable bool m_resolved = false;
};

}  // namespace engine
