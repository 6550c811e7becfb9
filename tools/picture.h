#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace baker {

// Straight (not premultiplied) RGBA, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Picture() = default;
  Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
};

// Copies `source` into `target` with its top-left corner at (x, y); the part outside is cut.
void Blit(const Picture& source, Picture& target, int x, int y);

// PNG file bytes; the same picture always gives the same bytes.
std::vector<uint8_t> EncodePng(const Picture& picture);

}  // namespace baker
