/*
 * Turns an attachment's size, pivot, scale, rotation and offset into the four points of its quad
 * in bone space.
 */
#include "engine/skeletal/region_attachment.h"

#include <cmath>

namespace engine {

std::array<Vector2, 4> RegionAttachment::Corners(float pictureWidth, float pictureHeight) const {
  const float w = width > 0 ? width : pictureWidth;
  const float h = height > 0 ? height : pictureHeight;
  // With w = 100 and pivot.x = 0.5, left is -50 and right is 50: the pivot sits at zero before
  // scaling and rotating.
  const float left = -pivot.x * w, right = left + w;
  const float bottom = -pivot.y * h, top = bottom + h;
  const float radians = rotation * Mathf::Deg2Rad;
  const float cosine = std::cos(radians), sine = std::sin(radians);
  auto place = [&](float px, float py) {
    px *= scaleX;
    py *= scaleY;
    return Vector2{x + cosine * px - sine * py, y + sine * px + cosine * py};
  };
  return {place(left, bottom), place(right, bottom), place(right, top), place(left, top)};
}

}  // namespace engine
