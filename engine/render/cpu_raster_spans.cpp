#include "engine/render/cpu_raster_spans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::cpu_raster {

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

uint32_t Premultiply(uint32_t p) {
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

void Prefetch(const uint32_t* from, int n) {
#if defined(__SSE2__)
  for (int i = 0; i < n; i += 16) _mm_prefetch(reinterpret_cast<const char*>(from + i), _MM_HINT_T0);
#else
  (void)from;
  (void)n;
#endif
}

void PrefetchTexels(const Texels& tx, int64_t s, int64_t t, int64_t ds, int64_t dt, int n) {
#if defined(__SSE2__)
  const auto base = reinterpret_cast<uintptr_t>(tx.data);
  const auto rowBytes = static_cast<uintptr_t>(tx.stride) * sizeof(uint32_t);
  // Every other sample: a hint per sample costs more than it brings, and fewer miss rows
  // of steeply turned pictures.
  constexpr int every = 2;
  for (int i = 0; i < n; i += every, s += every * ds, t += every * dt) {
    const uintptr_t at = base + static_cast<uintptr_t>((t >> 16) * tx.stride + (s >> 16)) * sizeof(uint32_t);
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(at + rowBytes), _MM_HINT_T0);
  }
#else
  (void)tx, (void)s, (void)t, (void)ds, (void)dt, (void)n;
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
  if constexpr (S != Sampling::Plain && B != BlendMode::None) {
    // Ends of the row that read only transparent texels leave the target as it is.
    if (tx.shownFirst != nullptr) {
      int first = 0;
      while (first < n && tx.Hidden<S>(st.s + st.ds * first, st.t + st.dt * first)) ++first;
      if (first == n) return;
      int end = n;
      while (tx.Hidden<S>(st.s + st.ds * (end - 1), st.t + st.dt * (end - 1))) --end;
      st.s += st.ds * first;
      st.t += st.dt * first;
      // Colours step in wrapping 32-bit arithmetic, as they do pixel by pixel.
      for (int c = 0; c < 4; ++c)
        st.c[c] = static_cast<int32_t>(static_cast<uint32_t>(st.c[c]) +
                                       static_cast<uint32_t>(st.dc[c]) * static_cast<uint32_t>(first));
      dst += first;
      n = end - first;
    }
  }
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

}  // namespace engine::cpu_raster
