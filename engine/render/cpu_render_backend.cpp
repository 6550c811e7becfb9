#include "engine/render/cpu_render_backend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/debug.h"
#include "engine/render/render_texture.h"
#include "engine/render/sdl_render_backend.h"

namespace engine {

static_assert(std::endian::native == std::endian::little,
              "pixels are packed as bytes R, G, B, A of a little-endian word");
static_assert(sizeof(Color32) == 4, "pixels are read back into Color32 as they are stored");

namespace {

// Pixel arithmetic on packed words. Channels pair up in 0x00FF00FF lanes (red with blue,
// green with alpha) so that one multiply works on two of them.
constexpr uint32_t kLanes = 0x00FF00FFu;

uint32_t Pack(Color32 c) {
  return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 |
         static_cast<uint32_t>(c.a) << 24;
}

// x * y / 255, rounded; exact for bytes.
[[gnu::always_inline]] inline uint32_t Mul255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t Premultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  return Mul255(p & 255, a) | Mul255((p >> 8) & 255, a) << 8 | Mul255((p >> 16) & 255, a) << 16 | a << 24;
}

// Every channel times f / 255, rounded.
[[gnu::always_inline]] inline uint32_t Scale(uint32_t p, uint32_t f) {
  uint32_t rb = (p & kLanes) * f + 0x00800080u;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  uint32_t ag = ((p >> 8) & kLanes) * f + 0x00800080u;
  ag = (ag + ((ag >> 8) & kLanes)) & ~kLanes;
  return rb | ag;
}

// Channel by channel products with four factors packed like a pixel.
[[gnu::always_inline]] inline uint32_t Modulate(uint32_t p, uint32_t k) {
  return Mul255(p & 255, k & 255) | Mul255((p >> 8) & 255, (k >> 8) & 255) << 8 |
         Mul255((p >> 16) & 255, (k >> 16) & 255) << 16 | Mul255(p >> 24, k >> 24) << 24;
}

// a towards b by f / 256. Each lane holds a * 256 + (b - a) * f, which lies in 0..65280,
// so the borrows of negative differences cancel out across the whole word.
[[gnu::always_inline]] inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
  const uint32_t arb = a & kLanes, aag = (a >> 8) & kLanes;
  const uint32_t rb = ((((b & kLanes) - arb) * f + (arb << 8)) >> 8) & kLanes;
  const uint32_t ag = ((((b >> 8) & kLanes) - aag) * f + (aag << 8)) & ~kLanes;
  return rb | ag;
}

[[gnu::always_inline]] inline uint32_t Bilinear(const uint32_t* p, int64_t stride, uint32_t fx, uint32_t fy) {
  const uint32_t a = p[0], b = p[1], c = p[stride], d = p[stride + 1];
  // Flat areas of a picture need no weighing.
  if (a == b && a == c && a == d) return a;
  return Lerp(Lerp(a, b, fx), Lerp(c, d, fx), fy);
}

// Source over destination. The source is premultiplied and the destination holds what
// SDL's blend leaves, so colour and alpha follow one rule: d = s + d * (1 - sa). No channel
// can carry into the next: a premultiplied channel never exceeds its alpha.
[[gnu::always_inline]] inline uint32_t Over(uint32_t dst, uint32_t src) {
  const uint32_t a = src >> 24;
  if (a == 255) return src;
  if (a == 0) return dst;
  return src + Scale(dst, 255 - a);
}

// Adds a premultiplied source's colour, saturating; the destination keeps its alpha.
[[gnu::always_inline]] inline uint32_t AddSaturated(uint32_t dst, uint32_t src) {
  const uint32_t r = std::min<uint32_t>(255, (dst & 255) + (src & 255));
  const uint32_t g = std::min<uint32_t>(255, ((dst >> 8) & 255) + ((src >> 8) & 255));
  const uint32_t b = std::min<uint32_t>(255, ((dst >> 16) & 255) + ((src >> 16) & 255));
  return r | g << 8 | b << 16 | (dst & 0xFF000000u);
}

template <BlendMode B>
[[gnu::always_inline]] inline void Put(uint32_t& dst, uint32_t src) {
  if constexpr (B == BlendMode::Alpha)
    dst = Over(dst, src);
  else if constexpr (B == BlendMode::Additive)
    dst = AddSaturated(dst, src);
  else
    dst = src;
}

// What a colour multiplies a sample by: premultiplied, except where nothing is blended and
// the texture's own straight colours are written.
template <BlendMode B>
inline uint32_t Factors(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if constexpr (B != BlendMode::None) {
    r = Mul255(r, a);
    g = Mul255(g, a);
    b = Mul255(b, a);
  }
  return r | g << 8 | b << 16 | a << 24;
}

uint32_t Factors(BlendMode blend, Color32 c) {
  return blend == BlendMode::None ? Factors<BlendMode::None>(c.r, c.g, c.b, c.a)
                                  : Factors<BlendMode::Alpha>(c.r, c.g, c.b, c.a);
}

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
  bool Contains(int64_t s, int64_t t) const { return s >= sMin && s <= sMax && t >= tMin && t <= tMax; }
};

struct Steps {
  int64_t s = 0, t = 0, ds = 0, dt = 0;
  int32_t c[4] = {}, dc[4] = {};  // straight vertex colour, 16.16
};

#if defined(__SSE2__)
// Four pixels at a time. Channels widen to 16-bit lanes, two pixels a register; every
// result matches the one-pixel arithmetic above bit for bit.
inline __m128i Load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store4(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Gather4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return _mm_setr_epi32(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d));
}
// Texels p[0] and p[1] in the low half.
inline __m128i Pair(const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// (t + 128) / 255, rounded, for products of two bytes.
[[gnu::always_inline]] inline __m128i Div255(__m128i t) {
  t = _mm_add_epi16(t, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Per-pixel values (the low 16 bits of each 32-bit lane) spread over the pixel's four
// channels: pixels 0 and 1, or 2 and 3.
[[gnu::always_inline]] inline __m128i SpreadLow(__m128i v) {
  v = _mm_or_si128(v, _mm_slli_epi32(v, 16));
  return _mm_unpacklo_epi32(v, v);
}
[[gnu::always_inline]] inline __m128i SpreadHigh(__m128i v) {
  v = _mm_or_si128(v, _mm_slli_epi32(v, 16));
  return _mm_unpackhi_epi32(v, v);
}

[[gnu::always_inline]] inline __m128i Over4(__m128i dst, __m128i src) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i inverse = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
  const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), SpreadLow(inverse)));
  const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), SpreadHigh(inverse)));
  return _mm_add_epi8(src, _mm_packus_epi16(lo, hi));
}

template <BlendMode B>
[[gnu::always_inline]] inline void Put4(uint32_t* dst, __m128i src) {
  if constexpr (B == BlendMode::Alpha) {
    const __m128i alpha = _mm_srli_epi32(src, 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
      Store4(dst, src);
    } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) != 0xFFFF) {
      Store4(dst, Over4(Load4(dst), src));
    }
  } else if constexpr (B == BlendMode::Additive) {
    Store4(dst, _mm_adds_epu8(Load4(dst), _mm_and_si128(src, _mm_set1_epi32(0x00FFFFFF))));
  } else {
    Store4(dst, src);
  }
}

// Factors packed like a pixel, widened for Modulate4.
inline __m128i Widen(uint32_t k) { return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(k)), _mm_setzero_si128()); }

[[gnu::always_inline]] inline __m128i Modulate4(__m128i p, __m128i k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), k));
  const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), k));
  return _mm_packus_epi16(lo, hi);
}

// a * (256 - f) + b * f, over 256, on widened channels; f spread per pixel.
[[gnu::always_inline]] inline __m128i Lerp16(__m128i a, __m128i b, __m128i f) {
  const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), 8);
}

// Two pixels' left and right taps, given the pairs p[0], p[1] of each: widened, lefts in
// one register and rights in the other.
[[gnu::always_inline]] inline void SplitPairs(const uint32_t* p0, const uint32_t* p1, __m128i& left, __m128i& right) {
  const __m128i pairs = _mm_shuffle_epi32(_mm_unpacklo_epi64(Pair(p0), Pair(p1)), _MM_SHUFFLE(3, 1, 2, 0));
  left = _mm_unpacklo_epi8(pairs, _mm_setzero_si128());
  right = _mm_unpackhi_epi8(pairs, _mm_setzero_si128());
}

[[gnu::always_inline]] inline __m128i Bilinear2(const uint32_t* p0, const uint32_t* p1, int64_t stride, __m128i fx,
                                                __m128i fy) {
  __m128i a, b, c, d;
  SplitPairs(p0, p1, a, b);
  SplitPairs(p0 + stride, p1 + stride, c, d);
  return Lerp16(Lerp16(a, b, fx), Lerp16(c, d, fx), fy);
}

[[gnu::always_inline]] inline __m128i Horizontal2(const uint32_t* p0, const uint32_t* p1, __m128i fx) {
  __m128i a, b;
  SplitPairs(p0, p1, a, b);
  return Lerp16(a, b, fx);
}
#endif

// Asks for the pixels of the next row ahead of time: rows of a shape lie a screen apart in
// memory, too far for the hardware to guess.
inline void Prefetch(const uint32_t* from, int n) {
#if defined(__SSE2__)
  for (int i = 0; i < n; i += 16) _mm_prefetch(reinterpret_cast<const char*>(from + i), _MM_HINT_T0);
#else
  (void)from;
  (void)n;
#endif
}

// Sources of texels for a row, one pixel (Next) or four (Next4) at a time.
struct Solid {
  uint32_t value;
  [[gnu::always_inline]] uint32_t Next() { return value; }
#if defined(__SSE2__)
  [[gnu::always_inline]] __m128i Next4() { return _mm_set1_epi32(static_cast<int>(value)); }
#endif
};

// Texels read in order: a scaled copy.
struct Copied {
  const uint32_t* p;
  [[gnu::always_inline]] uint32_t Next() { return *p++; }
#if defined(__SSE2__)
  [[gnu::always_inline]] __m128i Next4() {
    const __m128i v = Load4(p);
    p += 4;
    return v;
  }
#endif
};

// An upright row: each pixel's texture column from a table (texel * 256 + weight); one
// tap is a straight copy of texels, two blend along the row, four are full bilinear.
enum class Taps { One, Two, Four };

template <Taps P>
struct Tabled {
  const int32_t* column;
  const uint32_t* row;
  int64_t stride;
  uint32_t fy;
#if defined(__SSE2__)
  __m128i fy16 = _mm_set1_epi16(static_cast<int16_t>(fy));
#endif

  [[gnu::always_inline]] uint32_t Next() {
    const int32_t entry = *column++;
    const uint32_t* p = row + (entry >> 8);
    if constexpr (P == Taps::One)
      return *p;
    else if constexpr (P == Taps::Two)
      return p[0] == p[1] ? p[0] : Lerp(p[0], p[1], static_cast<uint32_t>(entry) & 255);
    else
      return Bilinear(p, stride, static_cast<uint32_t>(entry) & 255, fy);
  }
#if defined(__SSE2__)
  [[gnu::always_inline]] __m128i Next4() {
    const int32_t* e = column;
    column += 4;
    if constexpr (P == Taps::One) {
      return Gather4(row[e[0] >> 8], row[e[1] >> 8], row[e[2] >> 8], row[e[3] >> 8]);
    } else {
      const __m128i weights = _mm_and_si128(Load4(reinterpret_cast<const uint32_t*>(e)), _mm_set1_epi32(255));
      const __m128i fxLow = SpreadLow(weights), fxHigh = SpreadHigh(weights);
      const uint32_t *p0 = row + (e[0] >> 8), *p1 = row + (e[1] >> 8), *p2 = row + (e[2] >> 8), *p3 = row + (e[3] >> 8);
      if constexpr (P == Taps::Two)
        return _mm_packus_epi16(Horizontal2(p0, p1, fxLow), Horizontal2(p2, p3, fxHigh));
      else
        return _mm_packus_epi16(Bilinear2(p0, p1, stride, fxLow, fy16), Bilinear2(p2, p3, stride, fxHigh, fy16));
    }
  }
#endif
};

// A row whose texture position moves in both directions; Clamped when the row leaves the
// picture somewhere. Rows that stay inside step four positions at once in 32-bit lanes
// (narrow pictures only, see Texels::narrow).
template <Sampling S, bool Clamped>
struct Stepped {
  const Texels& tx;
  int64_t s, t, ds, dt;
#if defined(__SSE2__)
  __m128i s4, t4, ds4, dt4;
#endif

  Stepped(const Texels& texels, const Steps& st) : tx(texels), s(st.s), t(st.t), ds(st.ds), dt(st.dt) {
#if defined(__SSE2__)
    const auto lane = [](int64_t v) { return static_cast<int>(static_cast<int32_t>(v)); };
    s4 = _mm_setr_epi32(lane(s), lane(s + ds), lane(s + 2 * ds), lane(s + 3 * ds));
    t4 = _mm_setr_epi32(lane(t), lane(t + dt), lane(t + 2 * dt), lane(t + 3 * dt));
    ds4 = _mm_set1_epi32(lane(4 * ds));
    dt4 = _mm_set1_epi32(lane(4 * dt));
#endif
  }

  static uint32_t Weight(int64_t position) { return static_cast<uint32_t>(position >> 8) & 255; }
  const uint32_t* At(int64_t ps, int64_t pt) const { return tx.data + (pt >> 16) * tx.stride + (ps >> 16); }
  int64_t ClampS(int64_t v) const { return Clamped ? std::clamp(v, tx.sMin, tx.sMax) : v; }
  int64_t ClampT(int64_t v) const { return Clamped ? std::clamp(v, tx.tMin, tx.tMax) : v; }

  [[gnu::always_inline]] uint32_t Next() {
    const int64_t ps = ClampS(s), pt = ClampT(t);
    s += ds;
    t += dt;
    const uint32_t* p = At(ps, pt);
    if constexpr (S == Sampling::Bilinear)
      return Bilinear(p, tx.stride, Weight(ps), Weight(pt));
    else
      return *p;
  }
#if defined(__SSE2__)
  [[gnu::always_inline]] __m128i Next4() {
    const uint32_t* p[4];
    __m128i fx = _mm_setzero_si128(), fy = _mm_setzero_si128();
    if constexpr (Clamped) {
      int64_t ps[4], pt[4];
      for (int i = 0; i < 4; ++i) {
        ps[i] = ClampS(s + ds * i);
        pt[i] = ClampT(t + dt * i);
        p[i] = At(ps[i], pt[i]);
      }
      if constexpr (S == Sampling::Bilinear) {
        fx = _mm_setr_epi32(static_cast<int>(Weight(ps[0])), static_cast<int>(Weight(ps[1])),
                            static_cast<int>(Weight(ps[2])), static_cast<int>(Weight(ps[3])));
        fy = _mm_setr_epi32(static_cast<int>(Weight(pt[0])), static_cast<int>(Weight(pt[1])),
                            static_cast<int>(Weight(pt[2])), static_cast<int>(Weight(pt[3])));
      }
    } else {
      alignas(16) int32_t si[4], ti[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(si), _mm_srai_epi32(s4, 16));
      _mm_store_si128(reinterpret_cast<__m128i*>(ti), _mm_srai_epi32(t4, 16));
      for (int i = 0; i < 4; ++i) p[i] = tx.data + ti[i] * tx.stride + si[i];
      if constexpr (S == Sampling::Bilinear) {
        const __m128i mask = _mm_set1_epi32(255);
        fx = _mm_and_si128(_mm_srli_epi32(s4, 8), mask);
        fy = _mm_and_si128(_mm_srli_epi32(t4, 8), mask);
      }
      s4 = _mm_add_epi32(s4, ds4);
      t4 = _mm_add_epi32(t4, dt4);
    }
    s += ds * 4;
    t += dt * 4;
    if constexpr (S == Sampling::Bilinear)
      return _mm_packus_epi16(Bilinear2(p[0], p[1], tx.stride, SpreadLow(fx), SpreadLow(fy)),
                              Bilinear2(p[2], p[3], tx.stride, SpreadHigh(fx), SpreadHigh(fy)));
    else
      return Gather4(*p[0], *p[1], *p[2], *p[3]);
  }
#endif
};

// Draws n pixels from a source, tinted by k when Tinted, blended by B.
template <bool Tinted, BlendMode B, class Source>
void Run(uint32_t* dst, int n, Source source, uint32_t k) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i k16 = Widen(k);
  for (; i + 4 <= n; i += 4) {
    __m128i src = source.Next4();
    if constexpr (Tinted) src = Modulate4(src, k16);
    Put4<B>(dst + i, src);
  }
#endif
  for (; i < n; ++i) {
    uint32_t src = source.Next();
    if constexpr (Tinted) src = Modulate(src, k);
    Put<B>(dst[i], src);
  }
}

void FillConstant(uint32_t* dst, int n, uint32_t src, BlendMode blend) {
  const uint32_t a = src >> 24;
  if (blend == BlendMode::None || (blend == BlendMode::Alpha && a == 255))
    std::fill_n(dst, n, src);
  else if (blend == BlendMode::Alpha)
    Run<false, BlendMode::Alpha>(dst, n, Solid{src}, 0);
  else
    Run<false, BlendMode::Additive>(dst, n, Solid{src}, 0);
}

inline uint32_t Channel(int32_t fixed) { return static_cast<uint32_t>(std::clamp(fixed >> 16, 0, 255)); }

// A row with colours that change along it: one pixel at a time.
template <Sampling S, BlendMode B, bool Clamped>
void VaryingRun(uint32_t* dst, int n, const Texels& tx, Steps st) {
  Stepped<S == Sampling::Plain ? Sampling::Point : S, Clamped> source(tx, st);
  for (int i = 0; i < n; ++i) {
    const uint32_t factors = Factors<B>(Channel(st.c[0]), Channel(st.c[1]), Channel(st.c[2]), Channel(st.c[3]));
    for (int c = 0; c < 4; ++c) st.c[c] += st.dc[c];
    uint32_t src = factors;
    if constexpr (S != Sampling::Plain) src = Modulate(source.Next(), factors);
    Put<B>(dst[i], src);
  }
}

// One row of a shape whose texture position moves along the row in both directions. Rows
// that stay inside the picture (most do) skip the clamp.
template <Sampling S, Tint T, BlendMode B>
void AffineSpan(uint32_t* dst, int n, const Texels& tx, Steps st, uint32_t k) {
  const int64_t last = n - 1;
  const bool inside = S == Sampling::Plain ||
                      (tx.narrow && tx.Contains(st.s, st.t) && tx.Contains(st.s + st.ds * last, st.t + st.dt * last));
  if constexpr (S == Sampling::Plain || T == Tint::Varying) {
    if (inside)
      VaryingRun<S, B, false>(dst, n, tx, st);
    else
      VaryingRun<S, B, true>(dst, n, tx, st);
  } else {
    constexpr bool kTinted = T == Tint::Constant;
    if (inside)
      Run<kTinted, B>(dst, n, Stepped<S, false>(tx, st), k);
    else
      Run<kTinted, B>(dst, n, Stepped<S, true>(tx, st), k);
  }
}

using AffineFn = void (*)(uint32_t*, int, const Texels&, Steps, uint32_t);

template <Sampling S, Tint T>
AffineFn PickAffine(BlendMode blend) {
  switch (blend) {
    case BlendMode::Additive: return &AffineSpan<S, T, BlendMode::Additive>;
    case BlendMode::None: return &AffineSpan<S, T, BlendMode::None>;
    case BlendMode::Alpha: break;
  }
  return &AffineSpan<S, T, BlendMode::Alpha>;
}

template <Sampling S>
AffineFn PickAffine(Tint tint, BlendMode blend) {
  switch (tint) {
    case Tint::White: return PickAffine<S, Tint::White>(blend);
    case Tint::Constant: return PickAffine<S, Tint::Constant>(blend);
    case Tint::Varying: break;
  }
  return PickAffine<S, Tint::Varying>(blend);
}

AffineFn PickAffine(Sampling sampling, Tint tint, BlendMode blend) {
  switch (sampling) {
    case Sampling::Plain: return PickAffine<Sampling::Plain>(Tint::Varying, blend);
    case Sampling::Point: return PickAffine<Sampling::Point>(tint, blend);
    case Sampling::Bilinear: break;
  }
  return PickAffine<Sampling::Bilinear>(tint, blend);
}

template <Taps P, bool Tinted, BlendMode B>
void TableSpan(uint32_t* dst, int n, const int32_t* columns, const uint32_t* row, int64_t stride, uint32_t fy,
               uint32_t k) {
  Run<Tinted, B>(dst, n, Tabled<P>{columns, row, stride, fy}, k);
}

using TableFn = void (*)(uint32_t*, int, const int32_t*, const uint32_t*, int64_t, uint32_t, uint32_t);

template <Taps P, bool Tinted>
TableFn PickTable(BlendMode blend) {
  switch (blend) {
    case BlendMode::Additive: return &TableSpan<P, Tinted, BlendMode::Additive>;
    case BlendMode::None: return &TableSpan<P, Tinted, BlendMode::None>;
    case BlendMode::Alpha: break;
  }
  return &TableSpan<P, Tinted, BlendMode::Alpha>;
}

template <Taps P>
TableFn PickTable(bool tinted, BlendMode blend) {
  return tinted ? PickTable<P, true>(blend) : PickTable<P, false>(blend);
}

TableFn PickTable(Taps taps, bool tinted, BlendMode blend) {
  switch (taps) {
    case Taps::One: return PickTable<Taps::One>(tinted, blend);
    case Taps::Two: return PickTable<Taps::Two>(tinted, blend);
    case Taps::Four: break;
  }
  return PickTable<Taps::Four>(tinted, blend);
}

template <bool Tinted, BlendMode B>
void CopySpan(uint32_t* dst, int n, const uint32_t* from, uint32_t k) {
  Run<Tinted, B>(dst, n, Copied{from}, k);
}

using CopyFn = void (*)(uint32_t*, int, const uint32_t*, uint32_t);

template <bool Tinted>
CopyFn PickCopy(BlendMode blend) {
  switch (blend) {
    case BlendMode::Additive: return &CopySpan<Tinted, BlendMode::Additive>;
    case BlendMode::None: return &CopySpan<Tinted, BlendMode::None>;
    case BlendMode::Alpha: break;
  }
  return &CopySpan<Tinted, BlendMode::Alpha>;
}

CopyFn PickCopy(bool tinted, BlendMode blend) { return tinted ? PickCopy<true>(blend) : PickCopy<false>(blend); }

// Geometry is snapped to 1/256 of a pixel and rasterised with exact integer edge functions.
// Coordinates beyond the guard band are clipped away first so that no product overflows.
constexpr int kSubpixelBits = 8;
constexpr int64_t kSubpixel = 1 << kSubpixelBits;
constexpr int64_t kHalf = kSubpixel / 2;
constexpr double kGuard = 1 << 20;
constexpr int kMaxPoints = 8;

struct Point64 {
  int64_t x = 0, y = 0;
};

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

int64_t Snap(double v) { return std::llround(v * static_cast<double>(kSubpixel)); }

bool InsideGuard(const Vertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) < kGuard && std::fabs(v.y) < kGuard;
}

int64_t Cross(Point64 o, Point64 a, Point64 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

int64_t TwiceArea(const Point64* p, int n) {
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) {
    const Point64& a = p[i];
    const Point64& b = p[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

// Clips a polygon (doubles) to the guard square; answers the new count.
int ClipToGuard(double (*points)[2], int n) {
  double scratch[kMaxPoints][2];
  for (int side = 0; side < 4 && n > 0; ++side) {
    const int axis = side / 2;
    const double sign = side % 2 == 0 ? 1.0 : -1.0;  // keep sign * coordinate <= guard
    const double limit = kGuard - 1;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const double* a = points[i];
      const double* b = points[(i + 1) % n];
      const double da = sign * a[axis] - limit, db = sign * b[axis] - limit;
      if (da <= 0 && m < kMaxPoints) {
        scratch[m][0] = a[0];
        scratch[m][1] = a[1];
        ++m;
      }
      if ((da < 0) != (db < 0) && da != 0 && db != 0 && m < kMaxPoints) {
        const double t = da / (da - db);
        scratch[m][0] = a[0] + (b[0] - a[0]) * t;
        scratch[m][1] = a[1] + (b[1] - a[1]) * t;
        ++m;
      }
    }
    n = m;
    std::memcpy(points, scratch, sizeof(double) * 2 * static_cast<size_t>(n));
  }
  return n;
}

struct PixelBounds {
  int colMin = 0, colMax = -1, rowMin = 0, rowMax = -1;
  bool empty() const { return colMin > colMax || rowMin > rowMax; }
};

// The pixels whose centres can fall inside the points, within the area.
PixelBounds BoundsOf(const Point64* p, int n, const IntRect& area) {
  int64_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, p[i].x);
    maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y);
    maxY = std::max(maxY, p[i].y);
  }
  PixelBounds b;
  b.colMin = static_cast<int>(std::max<int64_t>(area.x, CeilDiv(minX - kHalf, kSubpixel)));
  b.colMax = static_cast<int>(std::min<int64_t>(area.x + area.width - 1, FloorDiv(maxX - kHalf, kSubpixel)));
  b.rowMin = static_cast<int>(std::max<int64_t>(area.y, CeilDiv(minY - kHalf, kSubpixel)));
  b.rowMax = static_cast<int>(std::min<int64_t>(area.y + area.height - 1, FloorDiv(maxY - kHalf, kSubpixel)));
  return b;
}

// Calls span(row, first, last) for every row of pixels whose centres lie inside a convex
// polygon wound with positive area. A centre on an edge belongs to the shape when the edge
// is a left edge or a top one, so shapes that share an edge share none of its pixels.
// Each edge's bound moves from row to row by exact integer steps.
template <class SpanFn>
void RasteriseConvex(const Point64* p, int n, const PixelBounds& bounds, SpanFn&& span) {
  struct Edge {
    int kind;         // -1 left, +1 right, 0 horizontal
    int64_t q, r, d;  // bound = floor(g / d) as quotient and remainder (sloped edges)
    int64_t kq, kr;   // the step of g per row, divided the same way
    int64_t g, k;     // horizontal edges: inside while g >= 0; g steps by k
  };
  Edge edges[kMaxPoints];
  int edgeCount = 0;
  const int64_t rowCentre = static_cast<int64_t>(bounds.rowMin) * kSubpixel + kHalf;
  for (int i = 0; i < n; ++i) {
    const Point64& a = p[i];
    const Point64& b = p[(i + 1) % n];
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0) continue;
    // The edge function at a pixel centre (cx, cy) is dx * (cy - ay) - dy * (cx - ax); the
    // inside is where it is positive, or zero on a top-left edge.
    const int64_t bias = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
    const int64_t g = dx * (rowCentre - a.y) - dy * (kHalf - a.x) - bias;
    const int64_t k = dx * kSubpixel;
    Edge& e = edges[edgeCount++];
    e.g = g;
    e.k = k;
    if (dy == 0) {
      e.kind = 0;
      continue;
    }
    e.kind = dy > 0 ? 1 : -1;
    e.d = kSubpixel * (dy > 0 ? dy : -dy);
    e.q = FloorDiv(g, e.d);
    e.r = g - e.q * e.d;
    e.kq = FloorDiv(k, e.d);
    e.kr = k - e.kq * e.d;
  }
  for (int row = bounds.rowMin; row <= bounds.rowMax; ++row) {
    int64_t lo = bounds.colMin, hi = bounds.colMax;
    bool inside = true;
    for (int i = 0; i < edgeCount; ++i) {
      Edge& e = edges[i];
      if (e.kind == 0) {
        inside = inside && e.g >= 0;
        e.g += e.k;
        continue;
      }
      if (e.kind < 0)
        lo = std::max(lo, -e.q);
      else
        hi = std::min(hi, e.q);
      e.q += e.kq;
      e.r += e.kr;
      if (e.r >= e.d) {
        ++e.q;
        e.r -= e.d;
      }
    }
    if (inside && lo <= hi) span(row, static_cast<int>(lo), static_cast<int>(hi));
  }
}

// A quantity that varies affinely over a triangle, as a function of pixel position.
struct Plane {
  double x0 = 0, y0 = 0, f0 = 0, dx = 0, dy = 0;
  double At(double x, double y) const { return f0 + dx * (x - x0) + dy * (y - y0); }
};

Plane MakePlane(const Vertex& a, const Vertex& b, const Vertex& c, double fa, double fb, double fc, double det) {
  const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
  Plane p;
  p.x0 = a.x;
  p.y0 = a.y;
  p.f0 = fa;
  p.dx = ((fb - fa) * cy - (fc - fa) * by) / det;
  p.dy = ((fc - fa) * bx - (fb - fa) * cx) / det;
  return p;
}

// Fixed 16.16, kept within a range no span can step out of.
int64_t ToFixed(double v) {
  constexpr double kLimit = 1 << 24;
  return std::llround(std::clamp(v, -kLimit, kLimit) * 65536.0);
}

double ChannelOf(Color32 c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

// A fixed-point colour or colour step, within a range where no span overflows it.
int32_t ToColourStep(int64_t fixed) {
  constexpr int64_t kLimit = int64_t{1} << 30;
  return static_cast<int32_t>(std::clamp(fixed, -kLimit, kLimit));
}

// How an upright shape samples its texture, to recognise it when it comes again: the
// exact mapping and pixels it covers, so that one key always makes the same samples.
struct CopyKey {
  uint64_t texture = 0, conversion = 0;
  double mapping[10] = {};  // the planes of s and t
  int colMin = 0, rowMin = 0, cols = 0, rows = 0;
  bool straight = false;
  bool operator==(const CopyKey&) const = default;
};

struct CopyKeyHash {
  size_t operator()(const CopyKey& k) const {
    uint64_t h = k.texture * 0x9E3779B97F4A7C15ull ^ k.conversion;
    const auto mix = [&h](uint64_t part) { h ^= part + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    for (double m : k.mapping) mix(std::bit_cast<uint64_t>(m));
    mix(static_cast<uint64_t>(static_cast<uint32_t>(k.colMin)) << 32 | static_cast<uint32_t>(k.rowMin));
    mix(static_cast<uint64_t>(static_cast<uint32_t>(k.cols)) << 32 | static_cast<uint32_t>(k.rows));
    mix(k.straight ? 1 : 0);
    return static_cast<size_t>(h);
  }
};

// Shapes below this many pixels are sampled directly every time.
constexpr size_t kSmallestCopy = 256;

}  // namespace

// Resampled pictures of upright shapes that are drawn the same way frame after frame (a
// sprite at rest, a stretched panel): their bilinear samples are made once and later frames
// blend them one texel a pixel, which gives the very same pixels. A shape gets its copy on
// its second frame, and a copy not used in a frame is dropped when the frame ends.
struct CpuRenderBackend::ScaledCopies {
  struct Copy {
    std::vector<uint32_t> pixels;  // cols x rows, untinted samples
    uint64_t frame = 0;
  };
  std::unordered_map<CopyKey, Copy, CopyKeyHash> copies;
  std::unordered_map<CopyKey, uint64_t, CopyKeyHash> sightings;  // frame a copyless key was drawn in
  uint64_t frame = 1;
  size_t pixels = 0;
  size_t budget = 0;

  // The copy for a key, or null; `fresh` when the caller must fill it.
  Copy* Find(const CopyKey& key, bool& fresh) {
    fresh = false;
    if (auto it = copies.find(key); it != copies.end()) {
      it->second.frame = frame;
      return &it->second;
    }
    auto [sighting, made] = sightings.try_emplace(key, frame);
    if (made || sighting->second == frame) return nullptr;
    const size_t size = static_cast<size_t>(key.cols) * static_cast<size_t>(key.rows);
    if (pixels + size > budget) {
      sighting->second = frame;
      return nullptr;
    }
    sightings.erase(sighting);
    Copy& copy = copies[key];
    copy.pixels.resize(size);
    copy.frame = frame;
    pixels += size;
    fresh = true;
    return &copy;
  }

  void EndFrame() {
    std::erase_if(copies, [this](const auto& entry) {
      if (entry.second.frame >= frame) return false;
      pixels -= entry.second.pixels.size();
      return true;
    });
    std::erase_if(sightings, [this](const auto& entry) { return entry.second < frame; });
    ++frame;
  }

  void Forget(uint64_t texture) {
    std::erase_if(copies, [&](const auto& entry) {
      if (entry.first.texture != texture) return false;
      pixels -= entry.second.pixels.size();
      return true;
    });
    std::erase_if(sightings, [&](const auto& entry) { return entry.first.texture == texture; });
  }
};

namespace {

// Draws the shapes of one DrawTriangles call.
class Painter {
 public:
  Painter(CpuRenderBackend::Surface& surface, const IntRect& area, const CpuRenderBackend::Image* image,
          const Texture2D* texture, BlendMode blend, std::vector<int32_t>& columns,
          CpuRenderBackend::ScaledCopies& copies)
      : m_surface(surface), m_area(area), m_image(image), m_blend(blend), m_columns(columns), m_copies(copies) {
    if (image == nullptr) return;
    m_textureId = texture->id();
    m_bilinear = texture->filterMode == FilterMode::Bilinear;
    m_texels.stride = image->stride();
    m_texels.data =
        (blend == BlendMode::None ? image->straight.data() : image->premultiplied.data()) + m_texels.stride + 1;
    m_texels.sMin = m_bilinear ? -(int64_t{1} << 16) : 0;
    m_texels.tMin = m_texels.sMin;
    m_texels.sMax = (static_cast<int64_t>(image->width) << 16) - 1;
    m_texels.tMax = (static_cast<int64_t>(image->height) << 16) - 1;
    m_texels.narrow = std::max(m_texels.sMax, m_texels.tMax) <= INT32_MAX;
  }

  void Triangle(const Vertex* v, const int* index) {
    const Vertex* corners[3] = {&v[index[0]], &v[index[1]], &v[index[2]]};
    double points[kMaxPoints][2];
    bool guarded = true;
    for (int i = 0; i < 3; ++i) {
      points[i][0] = corners[i]->x;
      points[i][1] = corners[i]->y;
      guarded = guarded && InsideGuard(*corners[i]);
    }
    int n = 3;
    if (!guarded) {
      for (const Vertex* c : corners)
        if (!std::isfinite(c->x) || !std::isfinite(c->y)) return;
      n = ClipToGuard(points, n);
      if (n < 3) return;
    }
    Point64 snapped[kMaxPoints];
    for (int i = 0; i < n; ++i) snapped[i] = {Snap(points[i][0]), Snap(points[i][1])};
    const int64_t area = TwiceArea(snapped, n);
    if (area == 0) return;
    if (area < 0) std::reverse(snapped, snapped + n);
    Fill(snapped, n, corners, 3);
  }

  // Two triangles sharing a diagonal of a convex quad, with one affine mapping over both,
  // are filled as one shape; false (nothing drawn) otherwise.
  bool Quad(const Vertex* v, const int* first, const int* second) {
    int alone = -1, shared = 0;
    for (int i = 0; i < 3; ++i) {
      const bool found = first[i] == second[0] || first[i] == second[1] || first[i] == second[2];
      if (found)
        ++shared;
      else
        alone = i;
    }
    if (shared != 2) return false;
    const int a = first[alone], b = first[(alone + 1) % 3], c = first[(alone + 2) % 3];
    int d = -1;
    for (int i = 0; i < 3; ++i)
      if (second[i] != b && second[i] != c) d = second[i];
    if (d < 0 || d == a) return false;
    const Vertex* corners[4] = {&v[a], &v[b], &v[c], &v[d]};
    // Cyclic order a, b, d, c: d lies across the diagonal b-c from a.
    const Vertex* ring[4] = {&v[a], &v[b], &v[d], &v[c]};
    Point64 snapped[4];
    for (int i = 0; i < 4; ++i) {
      if (!InsideGuard(*ring[i])) return false;
      snapped[i] = {Snap(ring[i]->x), Snap(ring[i]->y)};
    }
    if (TwiceArea(snapped, 4) < 0) std::reverse(snapped, snapped + 4);
    for (int i = 0; i < 4; ++i)
      if (Cross(snapped[i], snapped[(i + 1) % 4], snapped[(i + 2) % 4]) <= 0) return false;
    // The fourth corner must agree with the mapping of the first three.
    const double det = Determinant(*corners[0], *corners[1], *corners[2]);
    if (det == 0) return false;
    const Vertex& p = *corners[3];
    auto agrees = [&](double fa, double fb, double fc, double fd, double tolerance) {
      return std::fabs(MakePlane(*corners[0], *corners[1], *corners[2], fa, fb, fc, det).At(p.x, p.y) - fd) <=
             tolerance;
    };
    if (m_image != nullptr) {
      const double w = m_image->width, h = m_image->height;
      if (!agrees(corners[0]->u * w, corners[1]->u * w, corners[2]->u * w, p.u * w, 1.0 / 64) ||
          !agrees(corners[0]->v * h, corners[1]->v * h, corners[2]->v * h, p.v * h, 1.0 / 64))
        return false;
    }
    if (!SameColour(corners, 4)) {
      for (int i = 0; i < 4; ++i)
        if (!agrees(ChannelOf(corners[0]->color, i), ChannelOf(corners[1]->color, i), ChannelOf(corners[2]->color, i),
                    ChannelOf(p.color, i), 0.5))
          return false;
    }
    Fill(snapped, 4, corners, 4);
    return true;
  }

 private:
  static double Determinant(const Vertex& a, const Vertex& b, const Vertex& c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
  }

  static bool SameColour(const Vertex* const* corners, int n) {
    for (int i = 1; i < n; ++i)
      if (!(corners[i]->color == corners[0]->color)) return false;
    return true;
  }

  void Fill(const Point64* points, int n, const Vertex* const* corners, int cornerCount) {
    const PixelBounds bounds = BoundsOf(points, n, m_area);
    if (bounds.empty()) return;
    const Vertex &a = *corners[0], &b = *corners[1], &c = *corners[2];
    const double det = Determinant(a, b, c);
    if (det == 0) return;
    const bool constant = SameColour(corners, cornerCount);
    uint32_t* pixels = m_surface.pixels.data();
    const int width = m_surface.width;

    if (m_image == nullptr && constant) {
      const uint32_t src = Factors(m_blend, a.color);
      if (m_blend != BlendMode::None && (src >> 24) == 0) return;
      RasteriseConvex(points, n, bounds, [&](int row, int first, int last) {
        FillConstant(pixels + static_cast<size_t>(row) * width + first, last - first + 1, src, m_blend);
      });
      return;
    }

    Plane s, t;
    if (m_image != nullptr) {
      const double w = m_image->width, h = m_image->height, back = m_bilinear ? 0.5 : 0.0;
      s = MakePlane(a, b, c, a.u * w - back, b.u * w - back, c.u * w - back, det);
      t = MakePlane(a, b, c, a.v * h - back, b.v * h - back, c.v * h - back, det);
    }
    Plane colour[4];
    uint32_t factors = 0;
    Tint tint = Tint::Varying;
    if (constant) {
      factors = Factors(m_blend, a.color);
      tint = factors == 0xFFFFFFFFu ? Tint::White : Tint::Constant;
      if (m_blend != BlendMode::None && (factors >> 24) == 0) return;
    } else {
      for (int i = 0; i < 4; ++i)
        colour[i] = MakePlane(a, b, c, ChannelOf(a.color, i), ChannelOf(b.color, i), ChannelOf(c.color, i), det);
    }

    // Upright and unturned: the texture column depends on the pixel column alone and the
    // row on the pixel row, so both come from tables.
    const double rows = bounds.rowMax - bounds.rowMin + 1, cols = bounds.colMax - bounds.colMin + 1;
    if (m_image != nullptr && constant && std::fabs(s.dy) * rows < 1.0 / 512 && std::fabs(t.dx) * cols < 1.0 / 512) {
      FillUpright(points, n, bounds, s, t, tint, factors);
      return;
    }

    const AffineFn span = PickAffine(m_image == nullptr ? Sampling::Plain
                                     : m_bilinear       ? Sampling::Bilinear
                                                        : Sampling::Point,
                                     tint, m_blend);
    // Positions and colours step in whole fixed-point units from one pixel of the shape, so
    // that a pixel gets the same value however its row is cut (by a clip, or into groups).
    const int64_t originX = points[0].x >> kSubpixelBits, originY = points[0].y >> kSubpixelBits;
    const double x0 = static_cast<double>(originX) + 0.5, y0 = static_cast<double>(originY) + 0.5;
    struct Linear {
      int64_t at = 0, dx = 0, dy = 0;  // at the origin pixel, and per pixel across and down
      int64_t For(int64_t col, int64_t row, int64_t originX, int64_t originY) const {
        return at + (col - originX) * dx + (row - originY) * dy;
      }
    };
    const auto linear = [&](const Plane& plane, int64_t offset) {
      return Linear{ToFixed(plane.At(x0, y0)) + offset, ToFixed(plane.dx), ToFixed(plane.dy)};
    };
    const int64_t round = m_bilinear ? 128 : 0;
    Linear ls, lt, lc[4];
    if (m_image != nullptr) {
      ls = linear(s, round);
      lt = linear(t, round);
    }
    if (tint == Tint::Varying)
      for (int i = 0; i < 4; ++i) lc[i] = linear(colour[i], 0);
    RasteriseConvex(points, n, bounds, [&](int row, int first, int last) {
      Steps st;
      if (m_image != nullptr) {
        st.s = ls.For(first, row, originX, originY);
        st.t = lt.For(first, row, originX, originY);
        st.ds = ls.dx;
        st.dt = lt.dx;
      }
      if (tint == Tint::Varying) {
        for (int i = 0; i < 4; ++i) {
          st.c[i] = ToColourStep(lc[i].For(first, row, originX, originY));
          st.dc[i] = ToColourStep(lc[i].dx);
        }
      }
      span(pixels + static_cast<size_t>(row) * width + first, last - first + 1, m_texels, st, factors);
    });
  }

  void FillUpright(const Point64* points, int n, const PixelBounds& bounds, const Plane& s, const Plane& t, Tint tint,
                   uint32_t factors) {
    const int cols = bounds.colMax - bounds.colMin + 1;
    m_columns.resize(static_cast<size_t>(cols));
    // Upright: columns read s on one line and rows read t on another, the same whatever the
    // clip, so a clip changes no pixel.
    const int64_t round = m_bilinear ? 128 : 0;
    bool weighted = false;
    for (int i = 0; i < cols; ++i) {
      const int64_t fixed =
          std::clamp(ToFixed(s.At(bounds.colMin + i + 0.5, s.y0)) + round, m_texels.sMin, m_texels.sMax);
      const int32_t weight = m_bilinear ? static_cast<int32_t>(fixed >> 8) & 255 : 0;
      weighted = weighted || weight != 0;
      m_columns[static_cast<size_t>(i)] = static_cast<int32_t>(fixed >> 16) * 256 + weight;
    }
    uint32_t* pixels = m_surface.pixels.data();
    const int width = m_surface.width;
    const bool tinted = tint != Tint::White;
    // Draws `count` pixels of a row from the column table starting at `column`.
    auto sample = [&](uint32_t* to, int count, int row, const int32_t* column, bool tint, BlendMode blend) {
      const int64_t fixed = std::clamp(ToFixed(t.At(t.x0, row + 0.5)) + round, m_texels.tMin, m_texels.tMax);
      const uint32_t fy = m_bilinear ? static_cast<uint32_t>(fixed >> 8) & 255 : 0;
      const Taps taps = fy != 0 ? Taps::Four : weighted ? Taps::Two : Taps::One;
      const uint32_t* texelRow = m_texels.data + (fixed >> 16) * m_texels.stride;
      PickTable(taps, tint, blend)(to, count, column, texelRow, m_texels.stride, fy, factors);
    };

    const int rows = bounds.rowMax - bounds.rowMin + 1;
    bool fresh = false;
    if (auto* copy = CopyFor(bounds, s, t, weighted, fresh)) {
      if (fresh)
        for (int r = 0; r < rows; ++r)
          sample(copy->pixels.data() + static_cast<size_t>(r) * cols, cols, bounds.rowMin + r, m_columns.data(), false,
                 BlendMode::None);
      const CopyFn span = PickCopy(tinted, m_blend);
      const uint32_t* copied = copy->pixels.data();
      RasteriseConvex(points, n, bounds, [&](int row, int first, int last) {
        uint32_t* to = pixels + static_cast<size_t>(row) * width + first;
        if (row < bounds.rowMax) Prefetch(to + width, last - first + 1);
        span(to, last - first + 1, copied + static_cast<size_t>(row - bounds.rowMin) * cols + (first - bounds.colMin),
             factors);
      });
      return;
    }
    RasteriseConvex(points, n, bounds, [&](int row, int first, int last) {
      sample(pixels + static_cast<size_t>(row) * width + first, last - first + 1, row,
             m_columns.data() + (first - bounds.colMin), tinted, m_blend);
    });
  }

  // The scaled copy to draw an upright shape from, or null to sample the texture directly;
  // `fresh` when it was just made and must be filled.
  CpuRenderBackend::ScaledCopies::Copy* CopyFor(const PixelBounds& bounds, const Plane& s, const Plane& t,
                                                bool weighted, bool& fresh) {
    const int cols = bounds.colMax - bounds.colMin + 1, rows = bounds.rowMax - bounds.rowMin + 1;
    if (!m_bilinear || static_cast<size_t>(cols) * static_cast<size_t>(rows) < kSmallestCopy) return nullptr;
    // Texel for pixel already: nothing to save.
    const int64_t t0 = ToFixed(t.At(t.x0, bounds.rowMin + 0.5)) + 128, dt = ToFixed(t.dy);
    if (!weighted && ((t0 >> 8) & 255) == 0 && (dt & 0xFFFF) == 0) return nullptr;
    CopyKey key;
    key.texture = m_textureId;
    key.conversion = m_image->conversion;
    const double mapping[10] = {s.x0, s.y0, s.f0, s.dx, s.dy, t.x0, t.y0, t.f0, t.dx, t.dy};
    std::copy(mapping, mapping + 10, key.mapping);
    key.colMin = bounds.colMin;
    key.rowMin = bounds.rowMin;
    key.cols = cols;
    key.rows = rows;
    key.straight = m_blend == BlendMode::None;
    return m_copies.Find(key, fresh);
  }

  CpuRenderBackend::Surface& m_surface;
  IntRect m_area;
  const CpuRenderBackend::Image* m_image;  // null: plain colour
  BlendMode m_blend;
  std::vector<int32_t>& m_columns;
  CpuRenderBackend::ScaledCopies& m_copies;
  uint64_t m_textureId = 0;
  bool m_bilinear = false;
  Texels m_texels;
};

void Convert(const Texture2D& texture, std::vector<uint32_t>& out, bool premultiply) {
  const int width = texture.width(), height = texture.height();
  const int bpp = texture.format() == TextureFormat::RGBA32 ? 4 : 3;
  const size_t stride = static_cast<size_t>(width) + 2;
  out.resize(stride * (static_cast<size_t>(height) + 2));
  const uint8_t* raw = texture.rawData().data();
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = raw + static_cast<size_t>(height - 1 - y) * width * bpp;
    uint32_t* to = out.data() + stride * (y + 1) + 1;
    for (int x = 0; x < width; ++x, from += bpp) {
      const uint32_t a = bpp == 4 ? from[3] : 255u;
      const uint32_t p = from[0] | static_cast<uint32_t>(from[1]) << 8 | static_cast<uint32_t>(from[2]) << 16 | a << 24;
      to[x] = premultiply ? Premultiply(p) : p;
    }
    to[-1] = to[0];
    to[width] = to[width - 1];
  }
  std::copy_n(out.data() + stride, stride, out.data());
  std::copy_n(out.data() + stride * height, stride, out.data() + stride * (height + 1));
}

}  // namespace

CpuRenderBackend::CpuRenderBackend(int width, int height)
    : m_current(&m_screen), m_copies(std::make_unique<ScaledCopies>()) {
  m_screen.width = std::max(0, width);
  m_screen.height = std::max(0, height);
  m_screen.pixels.assign(static_cast<size_t>(m_screen.width) * m_screen.height, Pack(Color32{0, 0, 0, 255}));
  // Four screens of copies: plenty for a real screen, and a bound on memory (32 MB at the
  // full logical screen) for pathological ones.
  m_copies->budget = std::max<size_t>(size_t{1} << 20, m_screen.pixels.size() * 4);
}

void CpuRenderBackend::Present() { m_copies->EndFrame(); }

size_t CpuRenderBackend::scaledCopyCount() const { return m_copies->copies.size(); }

CpuRenderBackend::~CpuRenderBackend() = default;

void CpuRenderBackend::SetTarget(RenderTexture* target) {
  m_clip.reset();
  if (target == nullptr) {
    m_current = &m_screen;
    m_targetId = 0;
    return;
  }
  auto [it, made] = m_targets.try_emplace(target->id());
  if (made) {
    // A new target starts transparent.
    it->second.width = target->width();
    it->second.height = target->height();
    it->second.pixels.assign(static_cast<size_t>(target->width()) * target->height(), 0);
  }
  m_current = &it->second;
  m_targetId = target->id();
}

IntRect CpuRenderBackend::DrawableArea() const {
  IntRect area{0, 0, m_current->width, m_current->height};
  if (!m_clip) return area;
  const int x0 = std::max(area.x, m_clip->x), y0 = std::max(area.y, m_clip->y);
  const int x1 = std::min(area.width, m_clip->x + std::max(0, m_clip->width));
  const int y1 = std::min(area.height, m_clip->y + std::max(0, m_clip->height));
  return IntRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void CpuRenderBackend::Clear(Color color) {
  const uint32_t value = Pack(Color32::From(color));
  const IntRect area = DrawableArea();
  for (int y = area.y; y < area.y + area.height; ++y)
    std::fill_n(m_current->pixels.data() + static_cast<size_t>(y) * m_current->width + area.x, area.width, value);
}

void CpuRenderBackend::SetClip(const IntRect* clip) {
  if (clip == nullptr)
    m_clip.reset();
  else
    m_clip = *clip;
}

const CpuRenderBackend::Image* CpuRenderBackend::Prepare(const Texture2D& texture, bool straight) {
  const int width = texture.width(), height = texture.height();
  if (width <= 0 || height <= 0) return nullptr;
  const size_t bpp = texture.format() == TextureFormat::RGBA32 ? 4 : 3;
  if (texture.rawData().size() < static_cast<size_t>(width) * height * bpp) return nullptr;
  Image& image = m_images[texture.id()];
  // Reinitialize changes the size without a new version; the copy follows it anyway.
  if (image.version != texture.version() || image.width != width || image.height != height ||
      image.format != texture.format() || image.premultiplied.empty()) {
    image.version = texture.version();
    image.conversion = ++m_conversions;
    image.width = width;
    image.height = height;
    image.format = texture.format();
    image.straight.clear();
    Convert(texture, image.premultiplied, true);
  }
  if (straight && image.straight.empty()) Convert(texture, image.straight, false);
  return &image;
}

void CpuRenderBackend::DrawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount, BlendMode blend) {
  if (vertexCount <= 0 || vertices == nullptr) return;
  const IntRect area = DrawableArea();
  if (area.width <= 0 || area.height <= 0) return;
  const Image* image = nullptr;
  if (texture != nullptr) {
    image = Prepare(*texture, blend == BlendMode::None);
    if (image == nullptr) return;
  }
  Painter painter(*m_current, area, image, texture, blend, m_columns, *m_copies);
  const int count = indices != nullptr ? indexCount : vertexCount - vertexCount % 3;
  auto triangle = [&](int at, int* out) {
    for (int k = 0; k < 3; ++k) {
      out[k] = indices != nullptr ? indices[at + k] : at + k;
      if (out[k] < 0 || out[k] >= vertexCount) return false;
    }
    return true;
  };
  for (int i = 0; i + 3 <= count;) {
    int first[3];
    if (!triangle(i, first)) {
      i += 3;
      continue;
    }
    int second[3];
    if (i + 6 <= count && triangle(i + 3, second) && painter.Quad(vertices, first, second)) {
      i += 6;
      continue;
    }
    painter.Triangle(vertices, first);
    i += 3;
  }
}

bool CpuRenderBackend::ReadPixels(IntRect rect, std::vector<Color32>& out) {
  const Surface& surface = *m_current;
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > surface.width ||
      rect.y + rect.height > surface.height)
    return false;
  out.resize(static_cast<size_t>(rect.width) * rect.height);
  const size_t row = static_cast<size_t>(rect.width) * 4;
  for (int y = 0; y < rect.height; ++y)
    std::memcpy(static_cast<void*>(out.data() + static_cast<size_t>(rect.height - 1 - y) * rect.width),
                surface.pixels.data() + static_cast<size_t>(rect.y + y) * surface.width + rect.x, row);
  return true;
}

void CpuRenderBackend::ForgetTexture(uint64_t textureId) {
  m_images.erase(textureId);
  m_copies->Forget(textureId);
  if (auto it = m_targets.find(textureId); it != m_targets.end()) {
    if (m_targetId == textureId) SetTarget(nullptr);
    m_targets.erase(it);
  }
}

std::unique_ptr<IRenderBackend> CreateHeadlessRenderBackend(int width, int height) {
  const char* choice = std::getenv("PELLIMORE_HEADLESS_BACKEND");
  const std::string_view name = choice != nullptr && choice[0] != '\0' ? choice : "cpu";
  if (name == "sdl") return SdlRenderBackend::CreateHeadless(width, height);
  if (name != "cpu")
    Debug::LogWarning("PELLIMORE_HEADLESS_BACKEND is '" + std::string(name) + "'; drawing with the CPU backend");
  if (width <= 0 || height <= 0) {
    Debug::LogError("Could not make a " + std::to_string(width) + "x" + std::to_string(height) + " headless screen");
    return nullptr;
  }
  return std::make_unique<CpuRenderBackend>(width, height);
}

}  // namespace engine
