/*
 * Copies pixels from one picture into another with clipping, and encodes a picture as PNG bytes in
 * memory.
 */
#include "tools/picture.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace baker {

void Blit(const Picture& source, Picture& target, int x, int y) {
  // Bounds are source columns: a 10-wide source at x = 15 in a 20-wide target copies columns 0 to
  // 4, and x = -3 starts at column 3.
  int left = std::max(0, -x);
  int right = std::min(source.width, target.width - x);
  if (right <= left) return;
  for (int row = std::max(0, -y); row < source.height && row + y < target.height; ++row) {
    const uint8_t* from = source.rgba.data() + (static_cast<size_t>(row) * source.width + left) * 4;
    uint8_t* to = target.rgba.data() + (static_cast<size_t>(row + y) * target.width + x + left) * 4;
    // Pixels are replaced, alpha included; nothing is blended.
    std::memcpy(to, from, static_cast<size_t>(right - left) * 4);
  }
}

std::vector<uint8_t> EncodePng(const Picture& picture) {
  std::vector<uint8_t> bytes;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        auto* begin = static_cast<uint8_t*>(data);
        out->insert(out->end(), begin, begin + size);
      },
      &bytes, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4);
  return bytes;
}

}  // namespace baker
