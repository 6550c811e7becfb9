#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/text_layout.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

namespace text_test {

using namespace engine;

// Blends a mesh's quads over a white picture (y down, like the quads), nearest texel, the
// way the backend would draw them.
class Raster {
 public:
  Raster(int width, int height) : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, Color::white()) {}

  void Draw(const TextMesh& mesh, float offsetX = 0.f, float offsetY = 0.f) {
    for (const TextQuad& quad : mesh.quads) Draw(quad, offsetX, offsetY);
  }

  void Draw(const TextQuad& quad, float offsetX, float offsetY) {
    const Texture2D& texture = *quad.texture;
    int x0 = static_cast<int>(std::floor(quad.rect.x + offsetX));
    int y0 = static_cast<int>(std::floor(quad.rect.y + offsetY));
    int x1 = static_cast<int>(std::ceil(quad.rect.x + offsetX + quad.rect.width));
    int y1 = static_cast<int>(std::ceil(quad.rect.y + offsetY + quad.rect.height));
    for (int y = std::max(0, y0); y < std::min(m_height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(m_width, x1); ++x) {
        float s = (x + 0.5f - quad.rect.x - offsetX) / quad.rect.width;
        float t = (y + 0.5f - quad.rect.y - offsetY) / quad.rect.height;
        float u = quad.uv.x + s * quad.uv.width;
        float v = quad.uv.y + (1.f - t) * quad.uv.height;  // uv has v up, the picture y down
        int tx = std::clamp(static_cast<int>(u * texture.width()), 0, texture.width() - 1);
        int ty = std::clamp(static_cast<int>(v * texture.height()), 0, texture.height() - 1);
        Color texel = texture.GetPixel(tx, ty);
        Color source{texel.r * quad.color.r, texel.g * quad.color.g, texel.b * quad.color.b, texel.a * quad.color.a};
        Color& dest = m_pixels[static_cast<size_t>(y) * m_width + x];
        dest = Color::Lerp(dest, Color(source.r, source.g, source.b, 1.f), source.a);
      }
    }
  }

  // Pixels darker than half grey in a rectangle (y down).
  int InkCount(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(m_height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(m_width, x1); ++x)
        if (Luminance(x, y) < 0.5f) ++count;
    return count;
  }
  // Stretches of columns with ink, left to right, as [first, last] pairs; stretches closer
  // than `gap` empty columns count as one.
  std::vector<std::pair<int, int>> InkStretches(int gap = 1) const {
    std::vector<std::pair<int, int>> out;
    int empty = 0;
    for (int x = 0; x < m_width; ++x) {
      bool ink = false;
      for (int y = 0; y < m_height && !ink; ++y) ink = Luminance(x, y) < 0.5f;
      if (!ink) {
        ++empty;
        continue;
      }
      if (!out.empty() && empty < gap)
        out.back().second = x;
      else
        out.push_back({x, x});
      empty = 0;
    }
    return out;
  }
  // Leftmost and rightmost columns with ink; {-1, -1} when none.
  std::pair<int, int> InkColumns() const {
    int left = -1, right = -1;
    for (int x = 0; x < m_width; ++x)
      for (int y = 0; y < m_height; ++y)
        if (Luminance(x, y) < 0.5f) {
          if (left < 0) left = x;
          right = x;
          break;
        }
    return {left, right};
  }
  Color At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

  void WritePng(const std::string& file) const {
    Texture2D texture(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) texture.SetPixel(x, m_height - 1 - y, At(x, y));
    EXPECT_TRUE(WritePNG((TestWorld::ArtifactsFolder() / file).string(), texture)) << file;
  }

 private:
  float Luminance(int x, int y) const {
    Color c = At(x, y);
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  }

  int m_width;
  int m_height;
  std::vector<Color> m_pixels;
};

}  // namespace text_test
