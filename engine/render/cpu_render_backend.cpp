#include "engine/render/cpu_render_backend.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/debug.h"
#include "engine/render/cpu_raster_spans.h"
#include "engine/render/cpu_raster_workers.h"
#include "engine/render/render_texture.h"
#include "engine/render/sdl_render_backend.h"

namespace engine {

using namespace cpu_raster;

static_assert(std::endian::native == std::endian::little,
              "pixels are packed as bytes R, G, B, A of a little-endian word");
static_assert(sizeof(Color32) == 4, "pixels are read back into Color32 as they are stored");

namespace {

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

// Work gets one helper thread for every kPixelsPerHelper pixels, up to the pool's size, in
// bands of at least kBandRows rows: for less, waking a thread costs more than it saves, so
// small shapes (and small screens) are filled on the calling thread alone.
constexpr int64_t kPixelsPerHelper = 32768;
constexpr int kBandRows = 8;

int HelpersFor(int64_t pixels, int most) {
  return static_cast<int>(std::min<int64_t>(most, pixels / kPixelsPerHelper));
}

bool Within(const IntRect& inner, const IntRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

int HelperThreads() {
  const char* setting = std::getenv("PELLIMORE_CPU_RENDER_THREADS");
  if (setting == nullptr || setting[0] == '\0') return CpuRasterWorkers::SuggestedThreads();
  char* end = nullptr;
  const long value = std::strtol(setting, &end, 10);
  if (*end != '\0' || value < 0) {
    Debug::LogWarning("PELLIMORE_CPU_RENDER_THREADS is '" + std::string(setting) + "'; drawing with no helper threads");
    return 0;
  }
  return static_cast<int>(std::min<long>(value, 64));
}

// Calls part(first, last) for bands of rows that together make rowMin..rowMax, in no set
// order and maybe at the same time: each band must touch only its own rows. The helpers
// start with the first work large enough to share.
template <class Part>
void ShareRows(std::unique_ptr<CpuRasterWorkers>& workers, int rowMin, int rowMax, int64_t pixels, const Part& part) {
  const int rows = rowMax - rowMin + 1;
  if (pixels < kPixelsPerHelper || rows < 2 * kBandRows) {
    part(rowMin, rowMax);
    return;
  }
  if (workers == nullptr) workers = std::make_unique<CpuRasterWorkers>(HelperThreads());
  const int helpers = HelpersFor(pixels, workers->maxHelpers());
  if (helpers == 0) {
    part(rowMin, rowMax);
    return;
  }
  // More bands than threads, so that a thread slowed down does not hold up the others.
  const int bands = std::min(rows / kBandRows, (helpers + 1) * 3);
  workers->Run(bands, helpers, [&](int band) {
    part(rowMin + static_cast<int>(int64_t{rows} * band / bands),
         rowMin + static_cast<int>(int64_t{rows} * (band + 1) / bands) - 1);
  });
}

}  // namespace

// Resampled pictures of upright shapes that are drawn the same way frame after frame (a
// sprite at rest, a stretched panel): their bilinear samples are made once and later frames
// blend them one texel a pixel, which gives the very same pixels. A shape gets its copy on
// its second frame, and a copy not used in a frame is dropped when the frame ends.
struct CpuRenderBackend::ScaledCopies {
  struct Copy {
    PixelBuffer pixels;  // cols x rows, untinted samples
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
    copy.pixels = PixelBuffer(size);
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
          CpuRenderBackend::ScaledCopies& copies, std::unique_ptr<CpuRasterWorkers>& workers)
      : m_surface(surface),
        m_area(area),
        m_image(image),
        m_blend(blend),
        m_columns(columns),
        m_copies(copies),
        m_workers(workers) {
    if (image == nullptr) return;
    m_textureId = texture->id();
    m_bilinear = texture->filterMode == FilterMode::Bilinear;
    m_texels.stride = image->stride();
    m_texels.data =
        (blend == BlendMode::None ? image->straight.data() : image->premultiplied.texels.data()) + m_texels.stride + 1;
    m_texels.sMin = m_bilinear ? -(int64_t{1} << 16) : 0;
    m_texels.tMin = m_texels.sMin;
    m_texels.sMax = (static_cast<int64_t>(image->width) << 16) - 1;
    m_texels.tMax = (static_cast<int64_t>(image->height) << 16) - 1;
    m_texels.narrow = std::max(m_texels.sMax, m_texels.tMax) <= INT32_MAX;
    if (blend != BlendMode::None) {
      m_texels.shownFirst = image->premultiplied.shownFirst.data();
      m_texels.shownLast = image->premultiplied.shownLast.data();
    }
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

  template <class Part>
  void Share(int rowMin, int rowMax, int64_t pixels, const Part& part) {
    ShareRows(m_workers, rowMin, rowMax, pixels, part);
  }

  // RasteriseConvex shared out in bands of rows. Each band starts its edges at its own first
  // row, exactly where stepping from the shape's top would have brought them.
  template <class SpanFn>
  void Rasterise(const Point64* p, int n, const PixelBounds& bounds, const SpanFn& span) {
    const int64_t pixels = int64_t{bounds.rowMax - bounds.rowMin + 1} * (bounds.colMax - bounds.colMin + 1);
    Share(bounds.rowMin, bounds.rowMax, pixels, [&](int first, int last) {
      PixelBounds band = bounds;
      band.rowMin = first;
      band.rowMax = last;
      RasteriseConvex(p, n, band, span);
    });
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
    Rasterise(points, n, bounds, [&](int row, int first, int last) {
      Steps st;
      if (m_image != nullptr) {
        const int count = last - first + 1;
        // Far enough ahead for the texels to arrive in time, however short the rows.
        const int ahead = std::clamp(1024 / count, 2, 16);
        if (row + ahead <= bounds.rowMax)
          PrefetchTexels(m_texels, ls.For(first, row + ahead, originX, originY),
                         lt.For(first, row + ahead, originX, originY), ls.dx, lt.dx, count);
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
        Share(0, rows - 1, int64_t{rows} * cols, [&](int first, int last) {
          for (int r = first; r <= last; ++r)
            sample(copy->pixels.data() + static_cast<size_t>(r) * cols, cols, bounds.rowMin + r, m_columns.data(),
                   false, BlendMode::None);
        });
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
    const auto direct = [&](int row, int first, int last) {
      sample(pixels + static_cast<size_t>(row) * width + first, last - first + 1, row,
             m_columns.data() + (first - bounds.colMin), tinted, m_blend);
    };
    // Texel for pixel copies are as fast as the memory they move: helpers only get in the way.
    if (weighted)
      Rasterise(points, n, bounds, direct);
    else
      RasteriseConvex(points, n, bounds, direct);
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
  std::unique_ptr<CpuRasterWorkers>& m_workers;
  uint64_t m_textureId = 0;
  bool m_bilinear = false;
  Texels m_texels;
};

// Converts a texture for sampling, large ones in bands of rows on the helpers.
void Convert(const Texture2D& texture, bool premultiply, SamplingPixels& out, std::unique_ptr<CpuRasterWorkers>& workers) {
  const int bpp = texture.format() == TextureFormat::RGBA32 ? 4 : 3;
  MakeSamplingPixels(texture.rawData().data(), texture.width(), texture.height(), bpp, premultiply, out,
                     [&](int rows, int64_t pixels, const auto& part) { ShareRows(workers, 0, rows - 1, pixels, part); });
}

}  // namespace

CpuRenderBackend::CpuRenderBackend(int width, int height)
    : m_current(&m_screen), m_copies(std::make_unique<ScaledCopies>()) {
  WantSamplingPixels();
  m_screen.width = std::max(0, width);
  m_screen.height = std::max(0, height);
  m_screen.pixels = PixelBuffer(static_cast<size_t>(m_screen.width) * m_screen.height);
  // The screen starts black, as SDL's does.
  m_pendingClear = PendingClear{Pack(Color32{0, 0, 0, 255}), IntRect{0, 0, m_screen.width, m_screen.height}};
  // Four screens of copies: plenty for a real screen, and a bound on memory (32 MB at the
  // full logical screen) for pathological ones.
  m_copies->budget = std::max<size_t>(size_t{1} << 20, m_screen.pixels.size() * 4);
}

void CpuRenderBackend::Present() {
  FlushClear();
  // A frame that drew nothing (an unchanged screen) used no copy and drops none.
  if (m_drewSincePresent) m_copies->EndFrame();
  m_drewSincePresent = false;
}

size_t CpuRenderBackend::scaledCopyCount() const { return m_copies->copies.size(); }

CpuRenderBackend::~CpuRenderBackend() = default;

void CpuRenderBackend::SetTarget(RenderTexture* target) {
  m_clip.reset();
  // A clear waits for what follows it on its own target only.
  if ((target != nullptr ? target->id() : 0) == m_targetId && (target == nullptr || m_targets.count(m_targetId) > 0))
    return;
  FlushClear();
  if (target == nullptr) {
    m_current = &m_screen;
    m_targetId = 0;
    return;
  }
  auto [it, made] = m_targets.try_emplace(target->id());
  m_current = &it->second;
  m_targetId = target->id();
  if (made) {
    // A new target starts transparent.
    it->second.width = target->width();
    it->second.height = target->height();
    it->second.pixels = PixelBuffer(static_cast<size_t>(target->width()) * target->height());
    m_pendingClear = PendingClear{0, IntRect{0, 0, target->width(), target->height()}};
  }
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
  m_drewSincePresent = true;
  const IntRect area = DrawableArea();
  if (area.width <= 0 || area.height <= 0) return;
  if (m_pendingClear) {
    if (Within(m_pendingClear->area, area))
      ++m_clearsLeftOut;
    else
      FlushClear();
  }
  m_pendingClear = PendingClear{Pack(Color32::From(color)), area};
}

void CpuRenderBackend::FlushClear() {
  if (!m_pendingClear) return;
  const uint32_t value = m_pendingClear->value;
  const IntRect area = m_pendingClear->area;
  m_pendingClear.reset();
  const auto rows = [&](int first, int last) {
    for (int y = first; y <= last; ++y)
      std::fill_n(m_current->pixels.data() + static_cast<size_t>(y) * m_current->width + area.x, area.width, value);
  };
  // Once helpers draw, the rows they drew sit in their caches: clearing them there is quicker
  // than fetching them all to this thread.
  const int bands = area.height / kBandRows;
  const int64_t pixels = int64_t{area.width} * area.height;
  const int helpers = m_workers != nullptr ? HelpersFor(pixels, m_workers->threadCount()) : 0;
  if (helpers > 0 && bands >= 2) {
    const int parts = std::min(bands, (helpers + 1) * 2);
    m_workers->Run(parts, helpers, [&](int part) {
      rows(area.y + static_cast<int>(int64_t{area.height} * part / parts),
           area.y + static_cast<int>(int64_t{area.height} * (part + 1) / parts) - 1);
    });
    return;
  }
  rows(area.y, area.y + area.height - 1);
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
      image.format != texture.format() || image.premultiplied.texels.empty()) {
    image.version = texture.version();
    image.conversion = ++m_conversions;
    image.width = width;
    image.height = height;
    image.format = texture.format();
    image.straight.clear();
    // A picture decoded in the background may come converted already.
    std::unique_ptr<SamplingPixels> ready = texture.TakeSamplingPixels();
    if (ready != nullptr && ready->width == width && ready->height == height && !ready->shownFirst.empty()) {
      image.premultiplied = std::move(*ready);
      ++m_conversionsTaken;
    } else {
      Convert(texture, true, image.premultiplied, m_workers);
    }
  }
  if (straight && image.straight.empty()) {
    SamplingPixels copy;
    Convert(texture, false, copy, m_workers);
    image.straight = std::move(copy.texels);
  }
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
  m_drewSincePresent = true;
  if (m_pendingClear) {
    // A picture that hides the whole cleared area makes the clear pointless.
    if (Covers(m_pendingClear->area, image, vertices, vertexCount, indices, indexCount, blend) &&
        (texture == nullptr || image != nullptr) && Within(m_pendingClear->area, area)) {
      m_pendingClear.reset();
      ++m_clearsLeftOut;
    } else {
      FlushClear();
    }
  }
  Painter painter(*m_current, area, image, texture, blend, m_columns, *m_copies, m_workers);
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

bool CpuRenderBackend::Covers(const IntRect& area, const Image* image, const Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount, BlendMode blend) const {
  if (blend == BlendMode::Additive) return false;
  // Exactly two triangles over four corners of one upright rectangle, split along a diagonal.
  int corners[6];
  if (indices != nullptr) {
    if (indexCount != 6) return false;
    std::copy(indices, indices + 6, corners);
  } else {
    if (vertexCount != 6) return false;
    for (int i = 0; i < 6; ++i) corners[i] = i;
  }
  for (int c : corners)
    if (c < 0 || c >= vertexCount) return false;
  float minX = vertices[corners[0]].x, maxX = minX, minY = vertices[corners[0]].y, maxY = minY;
  for (int c : corners) {
    const Vertex& v = vertices[c];
    if (blend == BlendMode::Alpha && v.color.a != 255) return false;
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  if (blend == BlendMode::Alpha && image != nullptr && !image->premultiplied.opaque) return false;
  // Corner numbers 0..3 as (right, bottom) bits; each triangle leaves one corner out, and
  // two triangles tile the rectangle when those are opposite corners.
  int missing[2];
  for (int t = 0; t < 2; ++t) {
    int seen = 0;
    for (int k = 0; k < 3; ++k) {
      const Vertex& v = vertices[corners[t * 3 + k]];
      const bool left = v.x == minX, right = v.x == maxX, top = v.y == minY, bottom = v.y == maxY;
      if ((left == right) || (top == bottom)) return false;
      seen |= 1 << ((right ? 1 : 0) | (bottom ? 2 : 0));
    }
    if (std::popcount(static_cast<unsigned>(seen)) != 3) return false;
    missing[t] = std::countr_zero(static_cast<unsigned>(~seen & 15));
  }
  if ((missing[0] ^ missing[1]) != 3) return false;
  return minX <= static_cast<float>(area.x) && minY <= static_cast<float>(area.y) &&
         maxX >= static_cast<float>(area.x + area.width) && maxY >= static_cast<float>(area.y + area.height);
}

bool CpuRenderBackend::ReadPixels(IntRect rect, std::vector<Color32>& out) {
  FlushClear();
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
    if (m_targetId == textureId) {
      m_pendingClear.reset();  // nobody will see that target again
      SetTarget(nullptr);
    }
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
