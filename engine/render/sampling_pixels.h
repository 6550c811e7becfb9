#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/cpu_raster_spans.h"
#include "engine/render/pixel_buffer.h"

namespace engine {

// A picture as the CPU renderer samples it: rows top to bottom inside a border of one texel
// copied from the edge, so that a bilinear tap never reads past the picture; premultiplied,
// or straight for copying as it is. Premultiplied ones also know, for each row (border
// rows included), the first and last column (-1 to width, with the border's) of a texel that
// is not fully transparent; first is past last on rows with none.
struct SamplingPixels {
  int width = 0, height = 0;
  PixelBuffer texels;
  std::vector<int32_t> shownFirst, shownLast;
  bool opaque = false;  // every texel has alpha 255
  int stride() const { return width + 2; }
};

// Whether pictures decoded in the background should also be made ready for sampling: set
// once a CPU renderer exists, so that a first frame finds its pictures converted.
void WantSamplingPixels();
bool SamplingPixelsWanted();

// Makes `out` from pixels rows bottom to top, `bpp` bytes each (RGBA or RGB).
// share(rows, pixels, part) calls part(first, last) over bands of rows 0..rows-1 that it
// may run at the same time.
template <class Share>
void MakeSamplingPixels(const uint8_t* raw, int width, int height, int bpp, bool premultiply, SamplingPixels& out,
                        Share&& share) {
  out.width = width;
  out.height = height;
  const size_t stride = static_cast<size_t>(width) + 2;
  out.texels = PixelBuffer(stride * (static_cast<size_t>(height) + 2));
  uint32_t* texels = out.texels.data();
  std::vector<uint32_t> alphas(static_cast<size_t>(height), 255);
  share(height, int64_t{width} * height, [&](int first, int last) {
    for (int y = first; y <= last; ++y) {
      const uint8_t* from = raw + static_cast<size_t>(height - 1 - y) * width * bpp;
      uint32_t* to = texels + stride * (y + 1) + 1;
      uint32_t seen = 255;
      for (int x = 0; x < width; ++x, from += bpp) {
        const uint32_t a = bpp == 4 ? from[3] : 255u;
        seen &= a;
        const uint32_t p = from[0] | static_cast<uint32_t>(from[1]) << 8 | static_cast<uint32_t>(from[2]) << 16 | a << 24;
        to[x] = premultiply ? cpu_raster::Premultiply(p) : p;
      }
      to[-1] = to[0];
      to[width] = to[width - 1];
      alphas[static_cast<size_t>(y)] = seen;
    }
  });
  std::copy_n(texels + stride, stride, texels);
  std::copy_n(texels + stride * height, stride, texels + stride * (height + 1));
  uint32_t all = 255;
  for (uint32_t a : alphas) all &= a;
  out.opaque = all == 255;
  out.shownFirst.clear();
  out.shownLast.clear();
  if (!premultiply) return;
  const int rows = height + 2;
  out.shownFirst.assign(static_cast<size_t>(rows), INT32_MAX / 2);
  out.shownLast.assign(static_cast<size_t>(rows), INT32_MIN / 2);
  share(rows, int64_t{width} * height, [&](int firstRow, int lastRow) {
    for (int y = firstRow; y <= lastRow; ++y) {
      const uint32_t* row = texels + static_cast<size_t>(y) * stride;
      size_t first = 0, last = stride;
      while (first < stride && row[first] == 0) ++first;
      if (first == stride) continue;
      while (row[last - 1] == 0) --last;
      out.shownFirst[static_cast<size_t>(y)] = static_cast<int32_t>(first) - 1;
      out.shownLast[static_cast<size_t>(y)] = static_cast<int32_t>(last) - 2;
    }
  });
}

}  // namespace engine
