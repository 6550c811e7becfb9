#pragma once

#include <vector>

#include "engine/render/render_backend.h"
#include "engine/render/texture.h"

// One 2x2 picture drawn as a 40x40 square in every turn and mirror a backend must get
// right: which texel each corner of the square shows, whichever corner comes first.
namespace turned_quad {

inline constexpr engine::Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// Top row red, green; bottom row blue, white (texture rows run bottom to top).
inline void Paint(engine::Texture2D& texture) {
  texture.SetPixel32(0, 1, kRed);
  texture.SetPixel32(1, 1, kGreen);
  texture.SetPixel32(0, 0, kBlue);
  texture.SetPixel32(1, 0, kWhite);
  texture.Apply();
}

struct Case {
  const char* what;
  float uv[4][2];  // for the corners top-left, top-right, bottom-right, bottom-left
  int start;       // which corner is vertex 0
  engine::Color32 topLeft, topRight, bottomRight, bottomLeft;
};

inline const std::vector<Case>& Cases() {
  static const std::vector<Case> cases{
      {"straight, top-left first", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, kRed, kGreen, kWhite, kBlue},
      {"straight, bottom-left first", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 3, kRed, kGreen, kWhite, kBlue},
      {"straight, bottom-right first", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, kRed, kGreen, kWhite, kBlue},
      {"mirrored across", {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, 3, kGreen, kRed, kBlue, kWhite},
      {"upside down", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1, kBlue, kWhite, kGreen, kRed},
      {"a quarter turn", {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, 3, kGreen, kWhite, kBlue, kRed},
      {"three quarters", {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, 0, kBlue, kRed, kGreen, kWhite},
  };
  return cases;
}

// The square's four vertices in the case's order, in a 40x40 target.
inline void Vertices(const Case& c, engine::Vertex out[4]) {
  const float corners[4][2] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  for (int i = 0; i < 4; ++i) {
    const int k = (c.start + i) % 4;
    out[i] = {corners[k][0], corners[k][1], c.uv[k][0], c.uv[k][1], kWhite};
  }
}

}  // namespace turned_quad
