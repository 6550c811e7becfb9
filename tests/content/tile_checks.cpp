#include "tests/content/tile_checks.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace {

// The card's rim sits a few pixels in from the tile's edge; the band is just inside it.
constexpr int kBandFrom = 9;
constexpr int kBandTo = 15;
constexpr int kCornerSkip = 44;  // the rounded corners bend the rim through the band
constexpr float kClearlyDifferent = 60.f;  // sum of the three channel differences
constexpr float kDarkInk = 115.f;          // luma

template <typename Pixel>
Tile FromPixels(int width, int height, Pixel pixel) {
  Tile tile;
  tile.width = width;
  tile.height = height;
  tile.luma.resize(static_cast<size_t>(width) * height);
  tile.rgb.resize(tile.luma.size() * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      engine::Color32 c = pixel(x, y);
      float a = c.a / 255.f;
      size_t i = static_cast<size_t>(y) * width + x;
      float r = c.r * a + 255.f * (1 - a);
      float g = c.g * a + 255.f * (1 - a);
      float b = c.b * a + 255.f * (1 - a);
      tile.rgb[i * 3] = r;
      tile.rgb[i * 3 + 1] = g;
      tile.rgb[i * 3 + 2] = b;
      tile.luma[i] = 0.299f * r + 0.587f * g + 0.114f * b;
    }
  }
  return tile;
}

struct Side {
  int x0, y0, x1, y1;  // inclusive rectangle of the band on one side
};

std::vector<Side> BandSides(const Tile& tile) {
  int w = tile.width;
  int h = tile.height;
  return {{kCornerSkip, kBandFrom, w - 1 - kCornerSkip, kBandTo},
          {kCornerSkip, h - 1 - kBandTo, w - 1 - kCornerSkip, h - 1 - kBandFrom},
          {kBandFrom, kCornerSkip, kBandTo, h - 1 - kCornerSkip},
          {w - 1 - kBandTo, kCornerSkip, w - 1 - kBandFrom, h - 1 - kCornerSkip}};
}

// The median colour of a rectangle, channel by channel.
void Median(const Tile& tile, const Side& side, float out[3]) {
  for (int c = 0; c < 3; ++c) {
    std::vector<float> values;
    for (int y = side.y0; y <= side.y1; ++y) {
      for (int x = side.x0; x <= side.x1; ++x) values.push_back(tile.rgb[(static_cast<size_t>(y) * tile.width + x) * 3 + c]);
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    out[c] = values[values.size() / 2];
  }
}

}  // namespace

Tile Tile::Of(const engine::Sprite& sprite) {
  const engine::Rect& rect = sprite.rect();
  const engine::Texture2D& texture = *sprite.texture();
  int x0 = static_cast<int>(rect.x);
  int y0 = static_cast<int>(rect.y);
  int width = static_cast<int>(rect.width);
  int height = static_cast<int>(rect.height);
  // Texture rows run from the bottom.
  return FromPixels(width, height, [&](int x, int y) { return texture.GetPixel32(x0 + x, y0 + height - 1 - y); });
}

Tile Tile::Of(const engine::Texture2D& texture) {
  int height = texture.height();
  return FromPixels(texture.width(), height, [&](int x, int y) { return texture.GetPixel32(x, height - 1 - y); });
}

float Tile::Distance(int x, int y, const float colour[3]) const {
  size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return std::fabs(rgb[i] - colour[0]) + std::fabs(rgb[i + 1] - colour[1]) + std::fabs(rgb[i + 2] - colour[2]);
}

namespace tile_checks {

float DrawnShare(const Tile& tile) {
  float card[3];
  Median(tile, BandSides(tile)[0], card);
  int drawn = 0;
  for (int y = kBandTo; y < tile.height - kBandTo; ++y) {
    for (int x = kBandTo; x < tile.width - kBandTo; ++x) drawn += tile.Distance(x, y, card) > kClearlyDifferent;
  }
  return static_cast<float>(drawn) / static_cast<float>(tile.width * tile.height);
}

int PixelsInTheBand(const Tile& tile) {
  int covered = 0;
  for (const Side& side : BandSides(tile)) {
    float colour[3];
    Median(tile, side, colour);
    for (int y = side.y0; y <= side.y1; ++y) {
      for (int x = side.x0; x <= side.x1; ++x) covered += tile.Distance(x, y, colour) > kClearlyDifferent;
    }
  }
  return covered;
}

int DarkPixelsInTheBand(const Tile& tile) {
  int dark = 0;
  for (const Side& side : BandSides(tile)) {
    for (int y = side.y0; y <= side.y1; ++y) {
      for (int x = side.x0; x <= side.x1; ++x) dark += tile.Luma(x, y) < kDarkInk;
    }
  }
  return dark;
}

}  // namespace tile_checks
