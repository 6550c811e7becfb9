#pragma once

#include <cstddef>
#include <vector>

namespace engine {
class Sprite;
class Texture2D;
}

// A square picture as a person looks at it: straight RGBA laid over white, rows from the top.
struct Tile {
  int width = 0;
  int height = 0;
  std::vector<float> luma;  // 0..255
  std::vector<float> rgb;   // three per pixel, 0..255

  static Tile Of(const engine::Sprite& sprite);
  static Tile Of(const engine::Texture2D& texture);
  float Luma(int x, int y) const { return luma[static_cast<size_t>(y) * width + x]; }
  float Distance(int x, int y, const float colour[3]) const;
};

// The checks a person makes on a thumbnail tile.
namespace tile_checks {

// Share of the tile (0..1) that differs clearly from its card: the colour just inside the
// card's rim. A blank card, or a faint speck on one, has next to none.
float DrawnShare(const Tile& tile);

// Pixels of the band just inside the card's rim (corners left out) that a drawing covers:
// ones that differ clearly from the band's own colour on that side. A cut-out fitted with
// its margin leaves the band alone; one that runs into the tile's edge does not.
int PixelsInTheBand(const Tile& tile);

// Dark ink (outlines, lashes, letters) in the band: what a scene that fills its card, such
// as a patch of face, must keep clear of its edge.
int DarkPixelsInTheBand(const Tile& tile);

}  // namespace tile_checks
