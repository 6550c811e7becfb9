#include "engine/render/cpu_render_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/cpu_raster_workers.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sdl_render_backend.h"
#include "engine/render/texture.h"
#include "tests/engine/render/turned_quad_cases.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Two triangles that share the diagonal from corner 0 to corner 2. The corners must be given in
// order around the quad, as TurnedQuad does.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
constexpr Color32 kWhite{255, 255, 255, 255};

// The whole target in one call, rows bottom to top; use At() to address it from the top.
std::vector<Color32> ReadAll(IRenderBackend& backend, int width, int height) {
  std::vector<Color32> out;
  EXPECT_TRUE(backend.ReadPixels(IntRect{0, 0, width, height}, out));
  return out;
}

// A pixel by its position from the top-left, out of a bottom-to-top readback.
Color32 At(const std::vector<Color32>& pixels, int width, int height, int x, int yDown) {
  // In a picture 64 high, yDown 0 is the last of the rows read, row 63.
  return pixels[static_cast<size_t>(height - 1 - yDown) * width + x];
}

// A single pixel has no row order, so the position from the top-left can be used directly. A
// failed read is reported and gives a default colour instead of indexing an empty vector.
Color32 PixelAt(IRenderBackend& backend, int x, int yDown) {
  std::vector<Color32> out;
  EXPECT_TRUE(backend.ReadPixels(IntRect{x, yDown, 1, 1}, out));
  return out.empty() ? Color32{} : out[0];
}

::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance) {
  // The tolerance is inclusive and applies to each channel by itself, alpha too, so a tolerance of
  // 0 asks for equality.
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) || off(actual.a, expected.a))
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ", " << int(actual.a) << "), wanted (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a)
                                         << ")";
  return ::testing::AssertionSuccess();
}

// Corners of a rectangle of `w` x `h` pixels centred on (cx, cy), turned by `degrees`,
// top-left first and clockwise on screen, with texture coordinates over the whole texture.
std::vector<Vertex> TurnedQuad(float cx, float cy, float w, float h, float degrees, Color32 color = kWhite) {
  // With y pointing down, a positive angle turns clockwise on screen: at 90 degrees the middle of
  // the right side, (w / 2, 0), moves to (0, w / 2), straight below the centre.
  const float r = degrees * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
  const float local[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<Vertex> v(4);
  for (int i = 0; i < 4; ++i)
    v[i] = Vertex{cx + local[i][0] * c - local[i][1] * s, cy + local[i][0] * s + local[i][1] * c, uv[i][0], uv[i][1],
                  color};
  return v;
}

// Is the pixel centre (px + 0.5, py + 0.5) inside the convex polygon by more than `margin`
// (positive), outside by more than it (negative), or too close to call (zero)?
int Side(const std::vector<Vertex>& polygon, int px, int py, float margin = 0.05f) {
  const float x = px + 0.5f, y = py + 0.5f;
  int sign = 0;
  bool close = false;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vertex& a = polygon[i];
    const Vertex& b = polygon[(i + 1) % polygon.size()];
    // Neighbouring corners must differ, or this length is zero and the distance below has no
    // meaning.
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    // The cross product divided by the edge length is the signed distance from the edge's line.
    // For the edge (0, 0) to (1, 0) and the point (0.5, 0.5) it is 0.5.
    const float distance = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length;
    if (std::fabs(distance) < margin) close = true;
    const int s = distance > 0 ? 1 : -1;
    // The first edge sets the sign that the others must share, so corners may run either way
    // round.
    if (sign == 0) sign = s;
    if (s != sign) return -1;
  }
  return close ? 0 : 1;
}

// Red counts how often a pixel was drawn: every draw adds one.
constexpr Color32 kOne{1, 1, 1, 255};

// Adding 1 to red for every draw turns the picture into a count of how often each pixel was
// covered. A gap along the shared diagonal shows as 0 and an overlap as 2, which ordinary opaque
// drawing would hide.
TEST(CpuRenderBackendTest, TrianglesSharingEdgesCoverEveryPixelExactlyOnce) {
  constexpr int kSize = 64;
  struct Case {
    const char* what;
    float cx, cy, w, h, degrees;
    bool separateCalls;  // the two triangles drawn apart, so nothing joins them into one quad
  };
  const std::vector<Case> cases{
      {"upright on whole pixels", 32, 32, 20, 30, 0, false},
      {"upright on fractions", 31.3f, 30.7f, 21.4f, 17.9f, 0, false},
      {"upright, two calls", 31.3f, 30.7f, 21.4f, 17.9f, 0, true},
      {"turned 30 degrees", 32.2f, 31.9f, 40, 22, 30, false},
      {"turned 30 degrees, two calls", 32.2f, 31.9f, 40, 22, 30, true},
      {"turned 45 degrees on half pixels", 32.5f, 32.5f, 30, 30, 45, true},
      {"a quarter turn", 30.25f, 33.75f, 25.5f, 12.5f, 90, false},
      {"nearly flat", 32, 32, 50, 3.3f, 7, true},
      {"turned 200 degrees", 33.1f, 29.6f, 33, 19, 200, false},
  };
  for (const Case& c : cases) {
    CpuRenderBackend backend(kSize, kSize);
    // Opaque black, so that every count starts at zero.
    backend.Clear(Color(0, 0, 0, 1));
    std::vector<Vertex> quad = TurnedQuad(c.cx, c.cy, c.w, c.h, c.degrees, kOne);
    // Drawn apart, each triangle must decide about the diagonal's pixels without knowing of the
    // other, and still exactly one may take them.
    if (c.separateCalls) {
      const int first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
      backend.DrawTriangles(nullptr, quad.data(), 4, first, 3, BlendMode::Additive);
      backend.DrawTriangles(nullptr, quad.data(), 4, second, 3, BlendMode::Additive);
    } else {
      backend.DrawTriangles(nullptr, quad.data(), 4, kQuadIndices, 6, BlendMode::Additive);
    }
    const auto pixels = ReadAll(backend, kSize, kSize);
    int covered = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const int count = At(pixels, kSize, kSize, x, y).r;
        const int side = Side(quad, x, y);
        // At most one draw is demanded of every pixel, even on the outline; whether it is drawn at
        // all is asserted only where Side() gives an answer.
        ASSERT_LE(count, 1) << c.what << ": pixel " << x << ", " << y << " drawn twice";
        if (side > 0) {
          ASSERT_EQ(count, 1) << c.what << ": pixel " << x << ", " << y << " left out";
        }
        if (side < 0) {
          ASSERT_EQ(count, 0) << c.what << ": pixel " << x << ", " << y << " drawn outside";
        }
        covered += count;
      }
    // A check on the total area, with an allowance that grows with the outline: 20 x 30 pixels
    // must give 600, give or take 75.
    EXPECT_NEAR(covered, c.w * c.h, (c.w + c.h) * 1.5f) << c.what;
  }
}

// Many triangles meeting at one point, and then many cells meeting along shared edges, counted by
// the same additive method.
TEST(CpuRenderBackendTest, AFanOfTrianglesAndAGridOfQuadsLeaveNoSeam) {
  constexpr int kSize = 80;
  CpuRenderBackend backend(kSize, kSize);
  backend.Clear(Color(0, 0, 0, 1));
  // Twelve triangles around an off-centre point, each drawn by its own call.
  std::vector<Vertex> ring;
  for (int i = 0; i < 12; ++i) {
    // The extra 0.1 radian keeps the spokes off the horizontal and the vertical, where edges are
    // easiest to get right.
    const float a = i * 3.14159265f / 6.f + 0.1f;
    ring.push_back(Vertex{40.3f + 30.f * std::cos(a), 39.8f + 30.f * std::sin(a), 0, 0, kOne});
  }
  const Vertex centre{41.17f, 38.61f, 0, 0, kOne};
  for (int i = 0; i < 12; ++i) {
    // The index wraps, so the twelfth triangle closes the ring with the first corner.
    const Vertex triangle[3] = {centre, ring[i], ring[(i + 1) % 12]};
    // Without indices the vertices are taken in order, three to a triangle.
    backend.DrawTriangles(nullptr, triangle, 3, nullptr, 0, BlendMode::Additive);
  }
  auto pixels = ReadAll(backend, kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int count = At(pixels, kSize, kSize, x, y).r;
      ASSERT_LE(count, 1) << x << ", " << y;
      // Only the inside is asserted to be covered here; all spokes lie within the ring, so a seam
      // along any of them would be caught.
      if (Side(ring, x, y) > 0) {
        ASSERT_EQ(count, 1) << x << ", " << y;
      }
    }

  // A 4x4 grid of cells on fractional edges, one call with shared corners (as a sliced
  // image draws), every cell a quad.
  backend.Clear(Color(0, 0, 0, 1));
  const float edges[5] = {3.3f, 17.5f, 30.01f, 55.75f, 70.2f};
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  // The term 0.023 * x tilts the rows slightly: from the left edge to the right one they drop by
  // about 1.5 pixels. The columns stay upright, so the cells are not plain rectangles.
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i)
      vertices.push_back(Vertex{edges[i], edges[j] + 0.023f * edges[i], i / 4.f, j / 4.f, kOne});
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      // There are five vertices in a row, so one row down is five further. For i = 2, j = 1 the
      // corners are 7, 8, 12 and 13.
      const int tl = j * 5 + i, tr = tl + 1, bl = tl + 5, br = bl + 1;
      for (int k : {tl, tr, br, tl, br, bl}) indices.push_back(k);
    }
  backend.DrawTriangles(nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                        static_cast<int>(indices.size()), BlendMode::Additive);
  // The four outer corners in order around the grid. The tilt is linear in x, so the outer edges
  // are straight and these corners describe them fully.
  const std::vector<Vertex> outline{vertices[0], vertices[4], vertices[24], vertices[20]};
  pixels = ReadAll(backend, kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int count = At(pixels, kSize, kSize, x, y).r;
      ASSERT_LE(count, 1) << x << ", " << y;
      if (Side(outline, x, y) > 0) {
        ASSERT_EQ(count, 1) << x << ", " << y;
      }
      if (Side(outline, x, y) < 0) {
        ASSERT_EQ(count, 0) << x << ", " << y;
      }
    }
}

// A small picture of distinct texels with soft alpha, rows bottom to top as textures keep them.
std::unique_ptr<Texture2D> Pattern(int width, int height, FilterMode filter) {
  auto texture = std::make_unique<Texture2D>(width, height);
  texture->filterMode = filter;
  // Both sizes must be above 1, since the ramps divide by width - 1 and height - 1. Red rises
  // along x, green along y, and alpha steps from 255 down to 213 and repeats every eight texels,
  // so that neighbours differ in alpha as well.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      texture->SetPixel32(
          x, y,
          Color32{static_cast<uint8_t>(x * 255 / (width - 1)), static_cast<uint8_t>(y * 255 / (height - 1)),
                  static_cast<uint8_t>((x * 7 + y * 13) % 256), static_cast<uint8_t>(255 - 6 * ((x + y) % 8))});
  texture->Apply();
  return texture;
}

// The colour a texture shows at (u, v), v = 0 at its top row, sampled as the GPU does:
// nearest texel, or bilinear between texel centres, clamped at the edges.
Color Sample(const Texture2D& texture, float u, float v) {
  const int w = texture.width(), h = texture.height();
  // Clamping repeats the border texels outside the texture. GetPixel counts rows from the bottom,
  // hence the flip of yDown.
  auto texel = [&](int x, int yDown) {
    x = std::clamp(x, 0, w - 1);
    yDown = std::clamp(yDown, 0, h - 1);
    return texture.GetPixel(x, h - 1 - yDown);
  };
  if (texture.filterMode == FilterMode::Point)
    return texel(static_cast<int>(std::floor(u * w)), static_cast<int>(std::floor(v * h)));
  // Texel centres lie at halves, so half a texel is taken off: with two texels and u = 0.5, s is
  // 0.5, midway between texels 0 and 1.
  const float s = u * w - 0.5f, t = v * h - 0.5f;
  const int x0 = static_cast<int>(std::floor(s)), y0 = static_cast<int>(std::floor(t));
  const float fx = s - x0, fy = t - y0;
  // Filtering works on premultiplied colour, as blending does.
  Color sum{0, 0, 0, 0};
  const int dx[4] = {0, 1, 0, 1}, dy[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    // The four weights add up to 1. With fx = 0.25 and fy = 0.5 they are 0.375, 0.125, 0.375 and
    // 0.125.
    const float weight = (dx[i] ? fx : 1 - fx) * (dy[i] ? fy : 1 - fy);
    const Color c = texel(x0 + dx[i], y0 + dy[i]);
    sum.r += c.r * c.a * weight;
    sum.g += c.g * c.a * weight;
    sum.b += c.b * c.a * weight;
    sum.a += c.a * weight;
  }
  // Back to straight alpha, which Over() expects. If all four texels are transparent the sum stays
  // zero and nothing is divided.
  if (sum.a > 0) {
    sum.r /= sum.a;
    sum.g /= sum.a;
    sum.b /= sum.a;
  }
  return sum;
}

// Straight-alpha source over: colour s * sa + d * (1 - sa), alpha sa + da * (1 - sa).
Color32 Over(Color src, Color dst) {
  return Color32::From(Color{src.r * src.a + dst.r * (1 - src.a), src.g * src.a + dst.g * (1 - src.a),
                             src.b * src.a + dst.b * (1 - src.a), src.a + dst.a * (1 - src.a)});
}

// Works backwards from every screen pixel to its texture coordinates and computes the colour with
// Sample() and Over(), independently of how the backend walks its rows.
TEST(CpuRenderBackendTest, TurnedTexturedQuadsMatchAReferenceMapping) {
  constexpr int kSize = 96;
  struct Case {
    const char* what;
    FilterMode filter;
    float degrees, w, h;
    Color32 tint;
  };
  const std::vector<Case> cases{
      {"nearest, 30 degrees, magnified", FilterMode::Point, 30, 70, 50, kWhite},
      {"bilinear, 30 degrees, magnified", FilterMode::Bilinear, 30, 70, 50, kWhite},
      {"bilinear, -75 degrees, minified", FilterMode::Bilinear, -75, 14, 9, kWhite},
      {"bilinear, 160 degrees, tinted", FilterMode::Bilinear, 160, 60, 60, Color32{200, 120, 255, 180}},
      {"bilinear, upright, stretched", FilterMode::Bilinear, 0, 80, 37, kWhite},
      {"nearest, upright, mirrored by a half turn", FilterMode::Point, 180, 48, 64, Color32{255, 255, 255, 128}},
  };
  const Color background{0.1f, 0.3f, 0.2f, 1};
  for (const Case& c : cases) {
    auto texture = Pattern(16, 12, c.filter);
    CpuRenderBackend backend(kSize, kSize);
    backend.Clear(background);
    const std::vector<Vertex> quad = TurnedQuad(47.3f, 48.6f, c.w, c.h, c.degrees, c.tint);
    backend.DrawTriangles(texture.get(), quad.data(), 4, kQuadIndices, 6);
    const auto pixels = ReadAll(backend, kSize, kSize);
    // Back from a pixel centre to the quad's own axes, then to texture coordinates.
    const float r = c.degrees * 3.14159265f / 180.f, cs = std::cos(r), sn = std::sin(r);
    const Color tint = c.tint.ToColor();
    int checked = 0, mismatched = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = x + 0.5f - 47.3f, dy = y + 0.5f - 48.6f;
        // The inverse of the rotation in TurnedQuad. At 90 degrees the screen offset (0, 10)
        // becomes (10, 0) along the quad's own axes.
        const float lx = dx * cs + dy * sn, ly = -dx * sn + dy * cs;
        // The quad's own axes run from minus half its size to plus half, which this maps to 0 to
        // 1.
        const float u = lx / c.w + 0.5f, v = ly / c.h + 0.5f;
        const Color32 got = At(pixels, kSize, kSize, x, y);
        // Clearly outside, so the background must be untouched but for rounding.
        if (u < -0.02f || u > 1.02f || v < -0.02f || v > 1.02f) {
          ASSERT_TRUE(Near(got, Color32::From(background), 1)) << c.what << " outside at " << x << ", " << y;
          continue;
        }
        // The band within two hundredths of an edge is skipped, because there it is coverage and
        // not sampling that decides the pixel.
        if (u < 0.02f || u > 0.98f || v < 0.02f || v > 0.98f) continue;
        Color texel = Sample(*texture, u, v);
        // The tint multiplies the straight colour and the alpha separately, after filtering and
        // before blending.
        texel = Color{texel.r * tint.r, texel.g * tint.g, texel.b * tint.b, texel.a * tint.a};
        ++checked;
        // Three steps of slack cover the difference between floating-point colour here and
        // eight-bit colour in the backend.
        if (!Near(got, Over(texel, background), 3)) {
          ++mismatched;
          // Nearest sampling may pick the neighbouring texel right on a texel boundary.
          if (c.filter == FilterMode::Bilinear)
            ADD_FAILURE() << c.what << " at " << x << ", " << y << ": "
                          << Near(got, Over(texel, background), 3).message();
        }
      }
    // Keeps the test from passing with hardly any pixel compared: the 70 x 50 quad must have more
    // than 1750 checked.
    EXPECT_GT(checked, c.w * c.h / 2) << c.what;
    // At most one pixel in 25 may differ. This matters for nearest sampling only, since a bilinear
    // mismatch has failed above.
    EXPECT_LE(mismatched, checked / 25) << c.what;
  }
}

// Rows are drawn four pixels at a time where they can and one at a time at their ends; a
// clip moves those ends, and must change no pixel inside it.
TEST(CpuRenderBackendTest, ClippingChangesNoPixelInsideTheClip) {
  constexpr int kSize = 48;
  auto bilinear = Pattern(13, 9, FilterMode::Bilinear);
  auto point = Pattern(13, 9, FilterMode::Point);
  struct Case {
    const char* what;
    // Borrowed from the two patterns above, which live until the end of the test; null draws plain
    // colour.
    const Texture2D* texture;
    float degrees;
    Color32 tint;
    BlendMode blend;
  };
  const Color32 tint{230, 140, 255, 200};
  const std::vector<Case> cases{
      {"turned, bilinear", bilinear.get(), 21, kWhite, BlendMode::Alpha},
      {"turned, bilinear, tinted", bilinear.get(), -37, tint, BlendMode::Alpha},
      {"turned, nearest, added", point.get(), 64, tint, BlendMode::Additive},
      {"upright, bilinear, scaled", bilinear.get(), 0, kWhite, BlendMode::Alpha},
      {"upright, copied", bilinear.get(), 0, tint, BlendMode::None},
      {"plain, see-through", nullptr, 12, tint, BlendMode::Alpha},
  };
  for (const Case& c : cases) {
    const auto quad = TurnedQuad(23.7f, 24.1f, 37.f, 29.f, c.degrees, c.tint);
    // The reference is the same shape drawn without a clip, on the same partly transparent
    // background.
    CpuRenderBackend whole(kSize, kSize);
    whole.Clear(Color(0.2f, 0.4f, 0.6f, 0.8f));
    whole.DrawTriangles(c.texture, quad.data(), 4, kQuadIndices, 6, c.blend);
    const auto expected = ReadAll(whole, kSize, kSize);
    // Seven offsets put the left end of the rows at every position within a group of four, and
    // move the right end as well.
    for (int offset = 1; offset <= 7; ++offset) {
      CpuRenderBackend clipped(kSize, kSize);
      clipped.Clear(Color(0.2f, 0.4f, 0.6f, 0.8f));
      // For offset 3 this is x 3 to 44 and y 1 to 45, always inside the target.
      const IntRect clip{offset, offset / 2, kSize - 2 * offset, kSize - offset};
      clipped.SetClip(&clip);
      clipped.DrawTriangles(c.texture, quad.data(), 4, kQuadIndices, 6, c.blend);
      const auto got = ReadAll(clipped, kSize, kSize);
      for (int y = clip.y; y < clip.y + clip.height; ++y)
        for (int x = clip.x; x < clip.x + clip.width; ++x)
          ASSERT_EQ(At(got, kSize, kSize, x, y), At(expected, kSize, kSize, x, y))
              << c.what << ", clip from " << offset << ", at " << x << ", " << y;
    }
  }
}

// The first half draws the shared turned-quad cases under both filters and looks near the target's
// corners; the second checks that a picture drawn at its own size is copied texel for texel.
TEST(CpuRenderBackendTest, UprightCopiesKeepEveryTexelAndTurnsKeepTheirPicture) {
  Texture2D texture(2, 2);
  turned_quad::Paint(texture);
  for (FilterMode filter : {FilterMode::Point, FilterMode::Bilinear}) {
    texture.filterMode = filter;
    for (const turned_quad::Case& c : turned_quad::Cases()) {
      CpuRenderBackend backend(40, 40);
      // The fresh backend starts black and nothing else is drawn, so each probe shows the quad
      // alone.
      Vertex v[4];
      turned_quad::Vertices(c, v);
      backend.DrawTriangles(&texture, v, 4, kQuadIndices, 6);
      EXPECT_EQ(PixelAt(backend, 2, 2), c.topLeft) << c.what;
      EXPECT_EQ(PixelAt(backend, 37, 2), c.topRight) << c.what;
      EXPECT_EQ(PixelAt(backend, 37, 37), c.bottomRight) << c.what;
      EXPECT_EQ(PixelAt(backend, 2, 37), c.bottomLeft) << c.what;
    }
  }

  // One texel a pixel, even with bilinear filtering, and with the last column and row.
  for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
    // Red tells the column and green the row, so a shift by a single texel in either direction is
    // noticed.
    Texture2D picture(7, 5, format);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        picture.SetPixel32(x, y, Color32{static_cast<uint8_t>(30 * x), static_cast<uint8_t>(50 * y), 77, 255});
    picture.Apply();
    CpuRenderBackend backend(20, 20);
    // Exactly 7 x 5 pixels from (3, 4) to (10, 9). Pixel centres then fall on texel centres, where
    // bilinear weights are 1 and 0.
    const Vertex v[4] = {{3, 4, 0, 0, kWhite}, {10, 4, 1, 0, kWhite}, {10, 9, 1, 1, kWhite}, {3, 9, 0, 1, kWhite}};
    backend.DrawTriangles(&picture, v, 4, kQuadIndices, 6);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        ASSERT_EQ(PixelAt(backend, 3 + x, 4 + y), picture.GetPixel32(x, 4 - y)) << x << ", " << y;
    // A pixel on the right or bottom edge belongs to whatever lies beyond it, so pictures placed
    // side by side do not overlap.
    EXPECT_EQ(PixelAt(backend, 10, 6), (Color32{0, 0, 0, 255})) << "the right edge is not drawn";
    EXPECT_EQ(PixelAt(backend, 5, 9), (Color32{0, 0, 0, 255})) << "nor the bottom edge";
  }
}

// Two texels stretched over 40 pixels have their centres at 10 and 30, so the colour is flat
// before the first, changes between them, and is flat again after the second.
TEST(CpuRenderBackendTest, BilinearFilteringBlendsBetweenTexelCentresAndClampsAtTheEdges) {
  Texture2D texture(2, 1);
  texture.SetPixel32(0, 0, Color32{255, 0, 0, 255});
  texture.SetPixel32(1, 0, Color32{0, 0, 255, 255});
  texture.Apply();
  CpuRenderBackend backend(40, 4);
  const Vertex v[4] = {{0, 0, 0, 0, kWhite}, {40, 0, 1, 0, kWhite}, {40, 4, 1, 1, kWhite}, {0, 4, 0, 1, kWhite}};
  backend.DrawTriangles(&texture, v, 4, kQuadIndices, 6);
  EXPECT_EQ(PixelAt(backend, 0, 1), (Color32{255, 0, 0, 255})) << "the first quarter is the first texel";
  EXPECT_EQ(PixelAt(backend, 9, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(backend, 39, 2), (Color32{0, 0, 255, 255}));
  // Above any channel value, so the first pixel of the fade passes the comparison.
  int previous = 256;
  for (int x = 10; x < 30; ++x) {
    const Color32 c = PixelAt(backend, x, 2);
    EXPECT_LT(c.r, previous) << "red fades across the middle at " << x;
    // The two weights add up to 1, so what red loses blue must gain, apart from rounding.
    EXPECT_NEAR(c.r + c.b, 255, 2);
    previous = c.r;
  }
  // The centre of pixel 20 is at 20.5, so blue weighs (20.5 - 10) / 20 = 0.525, which gives about
  // 134, and red the remaining 121.
  EXPECT_TRUE(Near(PixelAt(backend, 20, 2), Color32{121, 0, 134, 255}, 8));

  // Transparent texels do not darken their neighbours: filtering is on premultiplied colour.
  Texture2D soft(2, 1);
  soft.SetPixel32(0, 0, Color32{255, 255, 255, 255});
  soft.SetPixel32(1, 0, Color32{0, 0, 0, 0});
  soft.Apply();
  // White fading to nothing over white must stay white everywhere. Filtering straight colour would
  // mix in the black of the transparent texel and leave a grey band in the middle.
  backend.Clear(Color(1, 1, 1, 1));
  backend.DrawTriangles(&soft, v, 4, kQuadIndices, 6);
  for (int x = 0; x < 40; ++x) EXPECT_TRUE(Near(PixelAt(backend, x, 1), kWhite, 1)) << x;
}

// Each row of the table is one blend worked out by hand, drawn through a small clip.
TEST(CpuRenderBackendTest, BlendModesTintsAndClipsFollowTheStraightAlphaRules) {
  struct Case {
    const char* what;
    bool textured;
    BlendMode blend;
    Color32 tint, texel, destination, expected;
  };
  const Color32 dst{40, 200, 100, 255}, see{40, 200, 100, 0};
  // In "plain over" the source alpha is 128 / 255, about 0.5, so red is 128 + 40 * 0.498 = 148.
  // Over the transparent target the colour is the same and only the alpha differs. Additive weighs
  // the source by its alpha but keeps the whole destination: 128 + 40 = 168. None stores the
  // tinted source unblended, alpha included, so alpha 100 under a tint of 200 becomes 78.
  const std::vector<Case> cases{
      {"plain over", false, BlendMode::Alpha, Color32{255, 0, 0, 128}, {}, dst, Color32{148, 100, 50, 255}},
      {"plain over a transparent target",
       false,
       BlendMode::Alpha,
       Color32{255, 0, 0, 128},
       {},
       see,
       Color32{148, 100, 50, 128}},
      {"plain opaque", false, BlendMode::Alpha, Color32{1, 2, 3, 255}, {}, dst, Color32{1, 2, 3, 255}},
      {"plain additive", false, BlendMode::Additive, Color32{255, 100, 0, 128}, {}, dst, Color32{168, 250, 100, 255}},
      {"plain copied", false, BlendMode::None, Color32{255, 0, 0, 128}, {}, dst, Color32{255, 0, 0, 128}},
      {"plain fully transparent", false, BlendMode::Alpha, Color32{255, 0, 0, 0}, {}, dst, dst},
      {"texture over", true, BlendMode::Alpha, kWhite, Color32{0, 0, 255, 64}, dst, Color32{30, 150, 139, 255}},
      {"tinted texture over", true, BlendMode::Alpha, Color32{255, 128, 255, 128}, Color32{255, 255, 255, 255}, dst,
       Color32{148, 164, 178, 255}},
      {"texture added", true, BlendMode::Additive, Color32{255, 255, 255, 128}, Color32{200, 100, 50, 255}, dst,
       Color32{140, 250, 125, 255}},
      {"texture copied", true, BlendMode::None, Color32{255, 255, 255, 200}, Color32{200, 100, 50, 100}, dst,
       Color32{200, 100, 50, 78}},
      {"texture copied with a tint", true, BlendMode::None, Color32{128, 255, 255, 255}, Color32{200, 100, 50, 255},
       dst, Color32{100, 100, 50, 255}},
  };
  for (const Case& c : cases) {
    CpuRenderBackend backend(20, 20);
    backend.Clear(c.destination.ToColor());
    Texture2D texture(3, 3);
    // One colour throughout, so neither the mapping nor the filter can influence the result.
    texture.Fill(c.texel);
    texture.Apply();
    // The quad reaches past the target on every side, so whatever stays untouched does so because
    // of the clip.
    const Vertex v[4] = {
        {-5, -5, 0, 0, c.tint}, {25, -5, 1, 0, c.tint}, {25, 25, 1, 1, c.tint}, {-5, 25, 0, 1, c.tint}};
    // Covers x 5 to 8 and y 6 to 8; the two probes below are its first and last pixel.
    const IntRect clip{5, 6, 4, 3};
    backend.SetClip(&clip);
    backend.DrawTriangles(c.textured ? &texture : nullptr, v, 4, kQuadIndices, 6, c.blend);
    EXPECT_TRUE(Near(PixelAt(backend, 5, 6), c.expected, 1)) << c.what;
    EXPECT_TRUE(Near(PixelAt(backend, 8, 8), c.expected, 1)) << c.what;
    // One pixel beyond each side of the clip, then two corners of the target.
    for (auto [x, y] : {std::pair{4, 7}, {9, 7}, {6, 5}, {6, 9}, {0, 0}, {19, 19}})
      EXPECT_EQ(PixelAt(backend, x, y), c.destination) << c.what << ": outside the clip at " << x << ", " << y;
  }
}

TEST(CpuRenderBackendTest, ClearsFillTheClipAndTargetsDropIt) {
  CpuRenderBackend backend(10, 10);
  EXPECT_EQ(PixelAt(backend, 3, 3), (Color32{0, 0, 0, 255})) << "the screen starts black";
  // Covers x 2 to 5 and y 3 to 7, so (5, 7) is its last pixel, and (6, 7) and (2, 8) lie just
  // outside.
  const IntRect clip{2, 3, 4, 5};
  backend.SetClip(&clip);
  backend.Clear(Color(0, 1, 0, 0.5f));
  EXPECT_EQ(PixelAt(backend, 2, 3), (Color32{0, 255, 0, 128})) << "clearing ignores blending";
  EXPECT_EQ(PixelAt(backend, 5, 7), (Color32{0, 255, 0, 128}));
  EXPECT_EQ(PixelAt(backend, 6, 7), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(PixelAt(backend, 2, 8), (Color32{0, 0, 0, 255}));

  // A clip of no width must not be mistaken for no clip at all: neither the clear nor the
  // triangle, which covers the whole target, may change a pixel.
  const IntRect empty{4, 4, 0, 3};
  backend.SetClip(&empty);
  backend.Clear(Color(1, 0, 0, 1));
  const Vertex v[3] = {{-10, -10, 0, 0, kWhite}, {40, -10, 0, 0, kWhite}, {-10, 40, 0, 0, kWhite}};
  backend.DrawTriangles(nullptr, v, 3, nullptr, 0);
  EXPECT_EQ(PixelAt(backend, 4, 4), (Color32{0, 255, 0, 128})) << "an empty clip draws nothing";

  // Only x 0 to 2 of this clip lies on the target, so column 3 keeps its earlier colour.
  const IntRect outside{-5, -5, 8, 30};
  backend.SetClip(&outside);
  backend.Clear(Color(0, 0, 1, 1));
  EXPECT_EQ(PixelAt(backend, 0, 9), (Color32{0, 0, 255, 255})) << "a clip past the edge is cut to the target";
  EXPECT_EQ(PixelAt(backend, 3, 9), (Color32{0, 0, 0, 255}));

  // The screen is already the target, yet setting it again still drops the clip, so a clip has to
  // be set after the target.
  backend.SetTarget(nullptr);
  backend.Clear(Color(1, 1, 1, 1));
  EXPECT_EQ(PixelAt(backend, 9, 9), kWhite) << "setting the target removes the clip";
}

TEST(CpuRenderBackendTest, ReadPixelsAnswersRowsBottomToTop) {
  CpuRenderBackend backend(6, 4);
  backend.Clear(Color(0, 0, 1, 1));
  // One pixel high, so only the row at y 1 is red; it sits off the middle and so tells top from
  // bottom.
  const Vertex row[4] = {{0, 1, 0, 0, Color32{255, 0, 0, 255}},
                         {6, 1, 0, 0, Color32{255, 0, 0, 255}},
                         {6, 2, 0, 0, Color32{255, 0, 0, 255}},
                         {0, 2, 0, 0, Color32{255, 0, 0, 255}}};
  backend.DrawTriangles(nullptr, row, 4, kQuadIndices, 6);
  std::vector<Color32> out;
  // Two columns and three rows: elements 0 and 1 are y 2, then 2 and 3 are y 1, and 4 and 5 are y
  // 0.
  ASSERT_TRUE(backend.ReadPixels(IntRect{1, 0, 2, 3}, out));
  ASSERT_EQ(out.size(), 6u);
  const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  EXPECT_EQ(out[0], blue) << "the lowest row (y 2) first";
  EXPECT_EQ(out[2], red) << "then y 1, the drawn row";
  EXPECT_EQ(out[3], red);
  EXPECT_EQ(out[4], blue) << "the top row last";
  // Past the right edge, past the bottom edge, a negative start and an empty width. Such
  // rectangles are refused whole, not cut to the target.
  for (IntRect bad : {IntRect{5, 0, 2, 1}, IntRect{0, 3, 1, 2}, IntRect{-1, 0, 1, 1}, IntRect{0, 0, 0, 1}})
    EXPECT_FALSE(backend.ReadPixels(bad, out)) << bad.x << ", " << bad.y << ", " << bad.width << ", " << bad.height;
}

// Colour runs from red on the left to blue on the right, so it should depend on x alone, in both
// triangles alike.
TEST(CpuRenderBackendTest, VertexColoursBlendAcrossTheShape) {
  CpuRenderBackend backend(50, 10);
  const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  const Vertex v[4] = {{0, 0, 0, 0, red}, {50, 0, 0, 0, blue}, {50, 10, 0, 0, blue}, {0, 10, 0, 0, red}};
  backend.DrawTriangles(nullptr, v, 4, kQuadIndices, 6);
  int previous = 256;
  for (int x = 0; x < 50; x += 5) {
    const Color32 c = PixelAt(backend, x, 5);
    EXPECT_LT(c.r, previous) << x;
    EXPECT_NEAR(c.r + c.b, 255, 3) << x;
    // Rows 1 and 5 can lie on different sides of the diagonal, so a colour slope that differed
    // between the triangles would show here.
    EXPECT_TRUE(Near(PixelAt(backend, x, 1), c, 1)) << "the same down each column at " << x;
    previous = c.r;
  }
  // The centre of pixel 24 is 24.5 / 50 = 0.49 of the way across: 0.51 * 255 = 130 red and 125
  // blue.
  EXPECT_TRUE(Near(PixelAt(backend, 24, 5), Color32{130, 0, 125, 255}, 3));

  // Varying colour over a texture, and varying alpha.
  Texture2D texture(1, 1);
  texture.Fill(Color32{255, 255, 255, 255});
  texture.Apply();
  backend.Clear(Color(0, 0, 0, 1));
  // White whose alpha rises from 0 to 255 over black, so the red read back is the alpha itself: at
  // pixel 25 it is 0.51 * 255 = 130.
  const Vertex fade[4] = {{0, 0, 0, 0, Color32{255, 255, 255, 0}},
                          {50, 0, 1, 0, kWhite},
                          {50, 10, 1, 1, kWhite},
                          {0, 10, 0, 1, Color32{255, 255, 255, 0}}};
  backend.DrawTriangles(&texture, fade, 4, kQuadIndices, 6);
  EXPECT_LE(PixelAt(backend, 0, 5).r, 6);
  EXPECT_NEAR(PixelAt(backend, 25, 5).r, 130, 4);
  EXPECT_GE(PixelAt(backend, 49, 5).r, 250);
}

TEST(CpuRenderBackendTest, HugeAndBrokenCoordinatesAreSafe) {
  CpuRenderBackend backend(30, 20);
  const Color32 green{0, 255, 0, 255};
  // Edges this long leave few digits for the fraction of a pixel, and far exceed any row that
  // could be drawn.
  const Vertex huge[3] = {{-1e7f, -1e7f, 0, 0, green}, {3e7f, -1e7f, 0, 0, green}, {-1e7f, 3e7f, 0, 0, green}};
  backend.DrawTriangles(nullptr, huge, 3, nullptr, 0);
  auto pixels = ReadAll(backend, 30, 20);
  for (const Color32& p : pixels) ASSERT_EQ(p, green) << "a huge triangle covers the screen";

  backend.Clear(Color(0, 0, 0, 1));
  const float nan = std::nanf("");
  const Vertex broken[6] = {{nan, 0, 0, 0, green}, {10, 0, 0, 0, green}, {0, 10, 0, 0, green},
                            {0, 0, 0, 0, green},   {0, 0, 0, 0, green},  {0, 0, 0, 0, green}};
  // Three bad triangles: one with a corner that is not a number, one with all corners on the same
  // point, and one whose index 99 is past the six vertices. Each must be skipped by itself.
  const int indices[9] = {0, 1, 2, 3, 4, 5, 1, 2, 99};
  backend.DrawTriangles(nullptr, broken, 6, indices, 9);
  // No vertices and no indices: the call must do nothing.
  backend.DrawTriangles(nullptr, broken, 0, nullptr, 0);
  pixels = ReadAll(backend, 30, 20);
  for (const Color32& p : pixels) ASSERT_EQ(p, (Color32{0, 0, 0, 255})) << "nothing drawn from broken input";

  // A texture without texels has nothing to sample, so the shape is dropped instead of being drawn
  // plain.
  Texture2D empty(0, 0);
  const Vertex v[3] = {{0, 0, 0, 0, green}, {30, 0, 1, 0, green}, {0, 20, 0, 1, green}};
  backend.DrawTriangles(&empty, v, 3, nullptr, 0);
  EXPECT_EQ(PixelAt(backend, 1, 1), (Color32{0, 0, 0, 255})) << "an empty texture draws nothing";
}

TEST(CpuRenderBackendTest, RenderTargetsKeepTheirPixelsAndCopiesFollowTheTexture) {
  TestWorld::Options options;
  options.rendering = TestWorld::Rendering::None;
  options.screenWidth = 16;
  options.screenHeight = 16;
  TestWorld tw(options);
  RenderSystem system(tw.world(), std::make_unique<CpuRenderBackend>(16, 16));
  auto& backend = static_cast<CpuRenderBackend&>(system.device());
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  const Vertex left[4] = {{0, 0, 0, 0, red}, {4, 0, 0, 0, red}, {4, 8, 0, 0, red}, {0, 8, 0, 0, red}};
  {
    RenderTexture first(8, 8), second(8, 8);
    backend.SetTarget(&first);
    EXPECT_EQ(PixelAt(backend, 6, 6), (Color32{0, 0, 0, 0})) << "a new target starts transparent";
    backend.DrawTriangles(nullptr, left, 4, kQuadIndices, 6);
    backend.SetTarget(&second);
    backend.Clear(Color(0, 0, 1, 1));
    backend.SetTarget(nullptr);
    backend.Clear(Color(0, 1, 0, 1));
    tw.Step();  // a whole frame draws the screen only
    backend.SetTarget(&first);
    EXPECT_EQ(PixelAt(backend, 1, 1), red) << "a target keeps its pixels across frames and switches";
    EXPECT_EQ(PixelAt(backend, 6, 6), (Color32{0, 0, 0, 0}));
    backend.SetTarget(&second);
    EXPECT_EQ(PixelAt(backend, 1, 1), blue);
    EXPECT_EQ(backend.targetCount(), 2u);
  }
  EXPECT_EQ(backend.targetCount(), 0u) << "dead render textures are forgotten";
  backend.Clear(Color(1, 0, 0, 1));
  EXPECT_EQ(PixelAt(backend, 10, 10), red) << "forgetting the current target falls back to the screen";

  const Vertex quad[4] = {{0, 0, 0, 0, kWhite}, {16, 0, 1, 0, kWhite}, {16, 16, 1, 1, kWhite}, {0, 16, 0, 1, kWhite}};
  for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
    {
      Texture2D texture(2, 2, format);
      texture.Fill(red);
      texture.Apply();
      backend.DrawTriangles(&texture, quad, 4, kQuadIndices, 6);
      EXPECT_EQ(backend.cachedTextureCount(), 1u);
      EXPECT_EQ(PixelAt(backend, 5, 5), red);
      texture.Fill(green);
      backend.DrawTriangles(&texture, quad, 4, kQuadIndices, 6);
      EXPECT_EQ(PixelAt(backend, 5, 5), red) << "the converted copy stands until Apply";
      texture.Apply();
      backend.DrawTriangles(&texture, quad, 4, kQuadIndices, 6);
      EXPECT_EQ(PixelAt(backend, 5, 5), green);
      texture.Reinitialize(4, 4, format);
      texture.Fill(blue);
      backend.DrawTriangles(&texture, quad, 4, kQuadIndices, 6);
      EXPECT_EQ(PixelAt(backend, 5, 5), blue) << "a new size converts anew";
      EXPECT_EQ(backend.cachedTextureCount(), 1u);
    }
    EXPECT_EQ(backend.cachedTextureCount(), 0u) << "a dead texture is forgotten";
  }
}

TEST(CpuRenderBackendTest, ShapesAtRestDrawFromScaledCopiesWithTheSamePixels) {
  constexpr int kSize = 64;
  auto texture = Pattern(30, 20, FilterMode::Bilinear);
  // Scaled, on fractions of a pixel, so that every pixel weighs four texels.
  const Vertex v[4] = {{5.3f, 7.6f, 0, 0, kWhite},
                       {52.9f, 7.6f, 1, 0, kWhite},
                       {52.9f, 48.2f, 1, 1, kWhite},
                       {5.3f, 48.2f, 0, 1, kWhite}};
  const Color32 tint{255, 128, 200, 160};
  Vertex tinted[4];
  for (int i = 0; i < 4; ++i) tinted[i] = Vertex{v[i].x, v[i].y, v[i].u, v[i].v, tint};
  CpuRenderBackend reference(kSize, kSize), backend(kSize, kSize);
  reference.DrawTriangles(texture.get(), v, 4, kQuadIndices, 6);
  reference.DrawTriangles(texture.get(), tinted, 4, kQuadIndices, 6, BlendMode::Additive);
  const auto expected = ReadAll(reference, kSize, kSize);
  for (int frame = 0; frame < 4; ++frame) {
    backend.Clear(Color(0, 0, 0, 1));
    backend.DrawTriangles(texture.get(), v, 4, kQuadIndices, 6);
    backend.DrawTriangles(texture.get(), tinted, 4, kQuadIndices, 6, BlendMode::Additive);
    EXPECT_EQ(ReadAll(backend, kSize, kSize), expected) << "frame " << frame;
    EXPECT_EQ(backend.scaledCopyCount(), frame == 0 ? 0u : 1u) << "a copy from the second frame on, tint or not";
    backend.Present();
  }
  backend.Present();
  EXPECT_EQ(backend.scaledCopyCount(), 1u) << "a frame that draws nothing (an unchanged screen) keeps the copy";
  backend.Clear(Color(0, 0, 0, 1));
  backend.Present();
  EXPECT_EQ(backend.scaledCopyCount(), 0u) << "a frame that draws without the shape drops its copy";

  // New pixels make new samples, with or without a copy.
  for (int frame = 0; frame < 2; ++frame) {
    backend.DrawTriangles(texture.get(), v, 4, kQuadIndices, 6);
    backend.Present();
  }
  ASSERT_EQ(backend.scaledCopyCount(), 1u);
  texture->Fill(Color32{10, 20, 30, 255});
  texture->Apply();
  backend.DrawTriangles(texture.get(), v, 4, kQuadIndices, 6);
  EXPECT_EQ(PixelAt(backend, 30, 30), (Color32{10, 20, 30, 255}));
  backend.ForgetTexture(texture->id());
  EXPECT_EQ(backend.scaledCopyCount(), 0u) << "a forgotten texture takes its copies along";
}

TEST(CpuRenderBackendTest, TheHeadlessFactoryFollowsTheEnvironment) {
  const char* saved = std::getenv("PELLIMORE_HEADLESS_BACKEND");
  // Copied before setenv is called, because the pointer from getenv may not survive it. Afterwards
  // the pointer is only compared with null.
  const std::string keep = saved != nullptr ? saved : "";
  setenv("PELLIMORE_HEADLESS_BACKEND", "sdl", 1);
  auto sdl = CreateHeadlessRenderBackend(8, 8);
  EXPECT_NE(dynamic_cast<SdlRenderBackend*>(sdl.get()), nullptr);
  setenv("PELLIMORE_HEADLESS_BACKEND", "cpu", 1);
  auto cpu = CreateHeadlessRenderBackend(8, 8);
  ASSERT_NE(dynamic_cast<CpuRenderBackend*>(cpu.get()), nullptr);
  EXPECT_EQ(cpu->screenWidth(), 8);
  // A variable that was not set before is removed again, since an empty value is not the same as
  // none.
  if (saved != nullptr)
    setenv("PELLIMORE_HEADLESS_BACKEND", keep.c_str(), 1);
  else
    unsetenv("PELLIMORE_HEADLESS_BACKEND");
}

// A picture with transparent margins that differ row by row, rows bottom to top: soft
// edges, fully transparent rows and a row with a single texel, placed at column `left` of a
// texture `width` wide whose other columns are transparent. With `posts`, the first and last
// columns are opaque, so that no row of the texture is transparent at its ends.
std::unique_ptr<Texture2D> Ragged(int width, int left, bool posts, FilterMode filter) {
  constexpr int kPicture = 64, kHeight = 48;
  auto texture = std::make_unique<Texture2D>(width, kHeight);
  texture->filterMode = filter;
  // Everything starts transparent, and the rows below fill in only what lies between their
  // margins.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < width; ++x) texture->SetPixel32(x, y, Color32{0, 0, 0, 0});
  // Rows 0 to 2 and 44 to 47 stay empty, as do rows 20 and 21 in the middle of the picture.
  for (int y = 3; y < kHeight - 4; ++y) {
    if (y == 20 || y == 21) continue;
    // For row 10 this gives columns 3 to 46; row 30 has column 40 alone. The picture's two
    // outermost columns on each side stay transparent, so reading past its edge gives nothing,
    // whether the texture ends there or goes on.
    const int from = y == 30 ? 40 : 2 + (y * 7) % 23, to = y == 30 ? 40 : kPicture - 3 - (y * 11) % 19;
    for (int x = from; x <= to; ++x) {
      // The distance to the nearer end of the row: alpha is 90 at the end itself, 170 one texel
      // in, and 255 from the second on.
      const int fade = std::min(x - from, to - x);
      const uint8_t alpha = fade >= 2 ? 255 : static_cast<uint8_t>(90 + 80 * fade);
      texture->SetPixel32(left + x, y, Color32{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), 170, alpha});
    }
  }
  // These come last, so they also cover the ends of the rows that are otherwise empty.
  if (posts)
    for (int y = 0; y < kHeight; ++y) {
      texture->SetPixel32(0, y, kWhite);
      texture->SetPixel32(width - 1, y, kWhite);
    }
  texture->Apply();
  return texture;
}

// Rows whose ends read only transparent texels are cut short; the same picture inside a wider
// texture with opaque posts at its sides, where no row can be cut, must give the very same
// pixels. The texture sizes are powers of two, so that both mappings are exact.
TEST(CpuRenderBackendTest, TurnedPicturesWithTransparentMarginsMatchTheUncutRows) {
  constexpr int kSize = 160;
  struct Case {
    const char* what;
    FilterMode filter;
    float degrees, w, h;
    BlendMode blend;
    // Gives each corner its own colour and alpha, so that colour has to be stepped along the row
    // and must still be right where a row starts late.
    bool varying;
    Color32 tint;
  };
  const std::vector<Case> cases{
      {"bilinear, 23 degrees, magnified", FilterMode::Bilinear, 23, 140, 100, BlendMode::Alpha, false, kWhite},
      {"bilinear, 90 degrees", FilterMode::Bilinear, 90, 64, 48, BlendMode::Alpha, false, kWhite},
      {"bilinear, -140 degrees, minified, tinted", FilterMode::Bilinear, -140, 40, 31, BlendMode::Alpha, false,
       Color32{255, 180, 200, 200}},
      {"bilinear, 200 degrees, vertex colours", FilterMode::Bilinear, 200, 120, 90, BlendMode::Alpha, true, kWhite},
      {"bilinear, 7 degrees, additive", FilterMode::Bilinear, 7, 150, 110, BlendMode::Additive, false,
       Color32{255, 200, 120, 160}},
      {"nearest, 33 degrees", FilterMode::Point, 33, 130, 97, BlendMode::Alpha, false, kWhite},
      {"nearest, -61 degrees, additive, vertex colours", FilterMode::Point, -61, 100, 75, BlendMode::Additive, true,
       kWhite},
  };
  const Color background{0.1f, 0.3f, 0.2f, 0.9f};
  for (const Case& c : cases) {
    // The same picture twice: filling a texture of 64 columns, and at columns 64 to 127 of one
    // that has 256.
    const auto alone = Ragged(64, 0, false, c.filter);
    const auto inside = Ragged(256, 64, true, c.filter);
    for (bool clipped : {false, true}) {
      std::vector<Color32> pictures[2];
      for (int k = 0; k < 2; ++k) {
        CpuRenderBackend backend(kSize, kSize);
        backend.Clear(background);
        // The clip cuts through the picture, so that shortened rows meet clipped ends.
        const IntRect clip{37, 41, 71, 83};
        if (clipped) backend.SetClip(&clip);
        std::vector<Vertex> quad = TurnedQuad(80.3f, 79.6f, c.w, c.h, c.degrees, c.tint);
        for (size_t i = 0; i < quad.size(); ++i) {
          if (c.varying)
            quad[i].color = Color32{static_cast<uint8_t>(255 - 60 * i), static_cast<uint8_t>(120 + 40 * i), 230,
                                    static_cast<uint8_t>(255 - 35 * i)};
          // The picture takes the second quarter of the wide texture, so u 0 to 1 becomes 0.25 to
          // 0.5; v is the same for both.
          if (k == 1) quad[i].u = 0.25f + quad[i].u * 0.25f;
        }
        backend.DrawTriangles(k == 0 ? alone.get() : inside.get(), quad.data(), 4, kQuadIndices, 6, c.blend);
        pictures[k] = ReadAll(backend, kSize, kSize);
      }
      int shown = 0;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const Color32 a = At(pictures[0], kSize, kSize, x, y), b = At(pictures[1], kSize, kSize, x, y);
          // No tolerance: cutting a row may save work but not change a value.
          ASSERT_TRUE(Near(a, b, 0)) << c.what << (clipped ? ", clipped" : "") << " at " << x << ", " << y;
          // Counts the pixels that differ from the background. Two empty pictures would be equal
          // too, and this total rules that out.
          if (!Near(a, Color32::From(background), 0)) ++shown;
        }
      EXPECT_GT(shown, 300) << c.what << (clipped ? ", clipped" : "");
    }
  }
}

// Large shapes are shared out to helper threads in bands of rows; whatever their number, the
// pixels are those of one thread drawing alone.
TEST(CpuRenderBackendTest, HelperThreadsChangeNoPixel) {
  const char* before = std::getenv("PELLIMORE_CPU_RENDER_THREADS");
  const std::string saved = before != nullptr ? before : "";
  constexpr int kWidth = 300, kHeight = 420;
  const auto soft = Pattern(37, 29, FilterMode::Bilinear);
  const auto nearest = Pattern(37, 29, FilterMode::Point);
  const auto ragged = Ragged(64, 0, false, FilterMode::Bilinear);
  struct Shape {
    const Texture2D* texture;
    float cx, cy, w, h, degrees;
    Color32 tint;
    BlendMode blend;
  };
  const std::vector<Shape> shapes{
      {soft.get(), 150.2f, 200.7f, 260, 330, 17, kWhite, BlendMode::Alpha},
      {ragged.get(), 140.6f, 230.1f, 280, 200, -73, Color32{255, 210, 230, 220}, BlendMode::Alpha},
      {soft.get(), 151.3f, 210.4f, 241.7f, 377.2f, 0, kWhite, BlendMode::Alpha},
      {nearest.get(), 160.f, 180.f, 200, 260, 0, Color32{200, 255, 255, 180}, BlendMode::Alpha},
      {nearest.get(), 120.5f, 260.5f, 220, 150, 131, kWhite, BlendMode::Additive},
      {nullptr, 150.f, 210.f, 250, 300, 41, Color32{250, 120, 90, 130}, BlendMode::Alpha},
      {soft.get(), 130.f, 190.f, 230, 280, 65, kWhite, BlendMode::None},
  };
  std::vector<Color32> pictures[3];
  const char* const threads[3] = {"0", "3", "8"};
  for (int k = 0; k < 3; ++k) {
    setenv("PELLIMORE_CPU_RENDER_THREADS", threads[k], 1);
    CpuRenderBackend backend(kWidth, kHeight);
    // Two frames: upright shapes are resampled into copies on the second.
    for (int frame = 0; frame < 2; ++frame) {
      backend.Clear(Color(0.9f, 0.85f, 0.8f, 1));
      for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        std::vector<Vertex> quad = TurnedQuad(s.cx, s.cy, s.w, s.h, s.degrees, s.tint);
        if (i == 1) quad[2].color = Color32{90, 255, 140, 255};
        const IntRect clip{11, 23 + static_cast<int>(i) * 7, 260, 350};
        backend.SetClip(i % 3 == 2 ? &clip : nullptr);
        backend.DrawTriangles(s.texture, quad.data(), 4, kQuadIndices, 6, s.blend);
      }
      backend.SetClip(nullptr);
      backend.Present();
    }
    pictures[k] = ReadAll(backend, kWidth, kHeight);
    const int helpers = backend.workers() != nullptr ? backend.workers()->threadCount() : 0;
    EXPECT_EQ(helpers > 0, k > 0) << threads[k] << " helpers asked for";
  }
  if (before != nullptr)
    setenv("PELLIMORE_CPU_RENDER_THREADS", saved.c_str(), 1);
  else
    unsetenv("PELLIMORE_CPU_RENDER_THREADS");
  for (int k = 1; k < 3; ++k)
    for (size_t i = 0; i < pictures[0].size(); ++i)
      ASSERT_TRUE(Near(pictures[k][i], pictures[0][i], 0))
          << threads[k] << " helpers, pixel " << i % kWidth << ", " << kHeight - 1 - static_cast<int>(i / kWidth);
}

// Draws overlapping turned discs and a fading bar and saves them as a picture; the only things
// asserted are that the readback works and that saving gives a result that is not empty.
TEST(CpuRenderBackendTest, APictureOfTurnedSoftSpritesForAPersonToLookAt) {
  constexpr int kWidth = 240, kHeight = 160;
  CpuRenderBackend backend(kWidth, kHeight);
  backend.Clear(Color(0.99f, 0.9f, 0.94f, 1));
  Texture2D disc(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = std::hypot(x - 31.5f, y - 31.5f);
      // Fully opaque up to 30 texels from the centre and transparent from 32 on, which gives the
      // disc a soft rim two texels wide.
      const float edge = std::clamp((32.f - d) / 2.f, 0.f, 1.f);
      disc.SetPixel32(x, y,
                      Color32{static_cast<uint8_t>(120 + 2 * x), static_cast<uint8_t>(60 + 3 * y), 200,
                              static_cast<uint8_t>(255 * edge)});
    }
  disc.Apply();
  // From disc to disc the size and the turn grow while green and alpha fall, down to green 90 and
  // alpha 145 for the last. Discs 3, 7 and 11 are added to what lies below them.
  for (int i = 0; i < 12; ++i) {
    const Color32 tint{255, static_cast<uint8_t>(255 - 15 * i), 255, static_cast<uint8_t>(255 - 10 * i)};
    const auto quad =
        TurnedQuad(30.f + 17.f * i, 50.f + 40.f * std::sin(i * 0.7f), 40.f + 3 * i, 28.f + 2 * i, 17.f * i, tint);
    backend.DrawTriangles(&disc, quad.data(), 4, kQuadIndices, 6, i % 4 == 3 ? BlendMode::Additive : BlendMode::Alpha);
  }
  // Alpha falls along with the change of colour, so the background shows through more and more
  // towards the right.
  const Vertex bar[4] = {{10, 130, 0, 0, Color32{255, 0, 0, 255}},
                         {230, 130, 0, 0, Color32{0, 0, 255, 128}},
                         {230, 150, 0, 0, Color32{0, 0, 255, 128}},
                         {10, 150, 0, 0, Color32{255, 0, 0, 255}}};
  backend.DrawTriangles(nullptr, bar, 4, kQuadIndices, 6);
  std::vector<Color32> pixels;
  ASSERT_TRUE(backend.ReadPixels(IntRect{0, 0, kWidth, kHeight}, pixels));
  Texture2D picture(kWidth, kHeight);
  // Both sides order their rows from the bottom, so the pixels can be handed over without a flip.
  picture.SetPixels32(pixels);
  EXPECT_FALSE(TestWorld::SavePng(picture, "cpu_render_backend_turned_sprites").empty());
}

}  // namespace

namespace {

// A clear that a draw then hides, or that a later clear replaces, is left out; any other
// clear is done. Either way the pixels are those of doing every clear at once, which the
// reference forces by reading a pixel back after each one.
TEST(CpuRenderBackendTest, ClearsThatAreHiddenAreLeftOutWithTheSamePixels) {
  constexpr int kW = 32, kH = 24;
  auto opaque = std::make_shared<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) opaque->SetPixel32(x, y, Color32{uint8_t(60 * x), uint8_t(60 * y), 90, 255});
  opaque->Apply();
  auto seeThrough = std::make_shared<Texture2D>(4, 4);
  seeThrough->Fill(Color32{0, 200, 0, 255});
  seeThrough->SetPixel32(2, 1, Color32{0, 200, 0, 254});
  seeThrough->Apply();
  auto rgb = std::make_shared<Texture2D>(3, 3, TextureFormat::RGB24);
  rgb->Fill(Color32{10, 20, 250, 255});
  rgb->Apply();
  const Color32 solid{200, 100, 50, 255};
  const auto quad = [](float x0, float y0, float x1, float y1, Color32 color = kWhite) {
    return std::vector<Vertex>{{x0, y0, 0, 0, color}, {x1, y0, 1, 0, color}, {x1, y1, 1, 1, color}, {x0, y1, 0, 1, color}};
  };
  const std::vector<Vertex> screen = quad(0, 0, kW, kH);
  struct Draw {
    const Texture2D* texture;
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // empty: the vertices in threes
    BlendMode blend = BlendMode::Alpha;
  };
  const std::vector<int> split(kQuadIndices, kQuadIndices + 6);
  struct Case {
    const char* what;
    std::vector<IntRect> clears;  // each under its clip, {0, 0, 0, 0} for none
    std::optional<IntRect> drawClip;
    std::optional<Draw> draw;
    int leftOut;
  };
  const IntRect none{};
  const IntRect middle{4, 4, 16, 12};
  const std::vector<Case> cases{
      {"an opaque picture over the whole screen", {none}, {}, Draw{opaque.get(), screen, split}, 1},
      {"the same as six vertices", {none}, {}, Draw{opaque.get(), {screen[0], screen[1], screen[2], screen[0], screen[2], screen[3]}, {}}, 1},
      {"a picture of three channels", {none}, {}, Draw{rgb.get(), screen, split}, 1},
      {"an opaque plain colour", {none}, {}, Draw{nullptr, quad(0, 0, kW, kH, solid), split}, 1},
      {"a picture reaching past the screen", {none}, {}, Draw{opaque.get(), quad(-5, -3, kW + 7, kH + 2), split}, 1},
      {"a picture copied as it is, see-through texels included", {none}, {}, Draw{seeThrough.get(), screen, split, BlendMode::None}, 1},
      {"a clear under a clip, hidden within it", {middle}, middle, Draw{opaque.get(), quad(4, 4, 20, 16), split}, 1},
      {"a clear replaced by a clear of as much", {none, none}, {}, {}, 1},
      {"a clear under a clip replaced by a clear of the whole", {middle, none}, {}, {}, 1},
      {"a see-through plain colour", {none}, {}, Draw{nullptr, quad(0, 0, kW, kH, Color32{200, 100, 50, 254}), split}, 0},
      {"a picture with one see-through texel", {none}, {}, Draw{seeThrough.get(), screen, split}, 0},
      {"an opaque picture tinted see-through", {none}, {}, Draw{opaque.get(), quad(0, 0, kW, kH, Color32{255, 255, 255, 200}), split}, 0},
      {"an opaque picture added", {none}, {}, Draw{opaque.get(), screen, split, BlendMode::Additive}, 0},
      {"a picture a pixel short", {none}, {}, Draw{opaque.get(), quad(0, 0, kW - 1, kH), split}, 0},
      {"a picture turned a little", {none}, {}, Draw{opaque.get(), TurnedQuad(kW / 2.f, kH / 2.f, kW + 4, kH + 4, 2), split}, 0},
      {"two triangles that overlap and leave a corner", {none}, {}, Draw{opaque.get(), screen, {0, 1, 2, 0, 1, 3}}, 0},
      {"a picture drawn under a smaller clip than the clear", {none}, middle, Draw{opaque.get(), screen, split}, 0},
      {"a clear of the whole followed by a clear of a part", {none, middle}, {}, {}, 0},
  };
  const Color colours[] = {Color(1, 0, 1, 1), Color(0, 1, 1, 0.5f)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CpuRenderBackend backend(kW, kH), reference(kW, kH);
    // Something to hide first, so that a wrongly left out clear shows.
    std::vector<Color32> forced;
    for (CpuRenderBackend* b : {&backend, &reference}) {
      b->DrawTriangles(nullptr, quad(0, 0, kW, kH, Color32{9, 9, 9, 255}).data(), 4, kQuadIndices, 6);
      b->ReadPixels(IntRect{0, 0, 1, 1}, forced);
    }
    const int64_t before = backend.clearsLeftOut();
    for (size_t i = 0; i < c.clears.size(); ++i) {
      for (CpuRenderBackend* b : {&backend, &reference}) {
        b->SetClip(c.clears[i] == none ? nullptr : &c.clears[i]);
        b->Clear(colours[i % 2]);
      }
      reference.ReadPixels(IntRect{0, 0, 1, 1}, forced);
    }
    if (c.draw) {
      for (CpuRenderBackend* b : {&backend, &reference}) {
        b->SetClip(c.drawClip ? &*c.drawClip : nullptr);
        const Draw& d = *c.draw;
        b->DrawTriangles(d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()),
                         d.indices.empty() ? nullptr : d.indices.data(), static_cast<int>(d.indices.size()), d.blend);
      }
    }
    EXPECT_EQ(ReadAll(backend, kW, kH), ReadAll(reference, kW, kH));
    EXPECT_EQ(backend.clearsLeftOut() - before, c.leftOut);
  }

  // Setting the target it already draws into keeps a clear waiting; another target does it.
  CpuRenderBackend backend(kW, kH);
  RenderTexture other(8, 8);
  std::vector<Color32> pixels;
  backend.ReadPixels(IntRect{0, 0, 1, 1}, pixels);
  backend.Clear(colours[0]);
  backend.SetTarget(nullptr);
  backend.DrawTriangles(opaque.get(), screen.data(), 4, kQuadIndices, 6);
  EXPECT_EQ(backend.clearsLeftOut(), 1) << "the screen again";
  backend.Clear(colours[0]);
  backend.SetTarget(&other);
  backend.SetTarget(nullptr);
  backend.DrawTriangles(nullptr, quad(0, 0, 4, 4, solid).data(), 4, kQuadIndices, 6);
  EXPECT_EQ(backend.clearsLeftOut(), 1);
  EXPECT_EQ(PixelAt(backend, 20, 20), Color32::From(colours[0])) << "cleared before the target changed";
}

}  // namespace
