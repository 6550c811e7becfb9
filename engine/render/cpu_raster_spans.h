#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/render/render_backend.h"

// The row painters of the CPU render backend: pixel arithmetic on packed words (bytes R, G,
// B, A of a little-endian word, premultiplied) and the loops that sample, tint and blend one
// row of a shape. Every path gives the same pixels bit for bit, one pixel or four at a time.
namespace engine::cpu_raster {

// Sampling positions are 16.16 fixed-point texels. Bilinear positions sit half a texel
// back and are rounded to 1/256 (the weights' precision) before they split into texel and
// weight, so that a pixel landing on a texel centre reads that texel alone.
enum class Sampling { Plain, Point, Bilinear };
enum class Tint { White, Constant, Varying };

struct Texels {
  const uint32_t* data = nullptr;  // texel (0, 0), inside the border
  int64_t stride = 0;
  // The clamp of a fixed-point position to the picture's edge: a bilinear position may
  // reach back into the border, where it reads the edge texel again.
  int64_t sMin = 0, sMax = 0, tMin = 0, tMax = 0;
  bool narrow = false;  // every position inside fits 32 bits
  // Per row of texels (from the border row above), the columns between which its texels are
  // not fully transparent; null where a transparent sample still has to be written.
  const int32_t* shownFirst = nullptr;
  const int32_t* shownLast = nullptr;
  bool Contains(int64_t s, int64_t t) const { return s >= sMin && s <= sMax && t >= tMin && t <= tMax; }
  // Whether every texel a sample at (s, t) reads is fully transparent, so that blending it
  // changes nothing.
  template <Sampling S>
  [[gnu::always_inline]] bool Hidden(int64_t s, int64_t t) const {
    const int64_t column = std::clamp(s, sMin, sMax) >> 16;
    const int64_t row = (std::clamp(t, tMin, tMax) >> 16) + 1;
    const auto misses = [&](int64_t r, int64_t span) { return column + span < shownFirst[r] || column > shownLast[r]; };
    if constexpr (S == Sampling::Bilinear)
      return misses(row, 1) && misses(row + 1, 1);
    else
      return misses(row, 0);
  }
};

struct Steps {
  int64_t s = 0, t = 0, ds = 0, dt = 0;
  int32_t c[4] = {}, dc[4] = {};  // straight vertex colour, 16.16
};

// An upright row: each pixel's texture column from a table (texel * 256 + weight); one
// tap is a straight copy of texels, two blend along the row, four are full bilinear.
enum class Taps { One, Two, Four };

uint32_t Pack(Color32 c);
uint32_t Premultiply(uint32_t p);
// What a colour multiplies samples by: premultiplied, except where nothing is blended.
uint32_t Factors(BlendMode blend, Color32 c);

// Asks for the pixels of the next row ahead of time: rows of a shape lie a screen apart in
// memory, too far for the hardware to guess.
void Prefetch(const uint32_t* from, int n);
// Asks for the texels that a row of `n` samples from (s, t) by (ds, dt) will read, some rows
// before it is drawn: a turned picture is read across its rows, in an order that the hardware
// cannot guess. Positions outside the picture are only hints and are never read.
void PrefetchTexels(const Texels& tx, int64_t s, int64_t t, int64_t ds, int64_t dt, int n);

void FillConstant(uint32_t* dst, int n, uint32_t src, BlendMode blend);

// One row of a shape whose texture position moves in both directions.
using AffineFn = void (*)(uint32_t*, int, const Texels&, Steps, uint32_t);
AffineFn PickAffine(Sampling sampling, Tint tint, BlendMode blend);
// One row of an upright shape, from a table of columns (see Taps).
using TableFn = void (*)(uint32_t*, int, const int32_t*, const uint32_t*, int64_t, uint32_t, uint32_t);
TableFn PickTable(Taps taps, bool tinted, BlendMode blend);
// One row copied from a resampled copy.
using CopyFn = void (*)(uint32_t*, int, const uint32_t*, uint32_t);
CopyFn PickCopy(bool tinted, BlendMode blend);

}  // namespace engine::cpu_raster
