/*
 * Reads and writes colours as #RRGGBB text and computes mixtures and hue shifts on channels of 0
 * to 1. Each operation returns a new colour and leaves its source unchanged.
 */
#include "tools/art_colour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace baker {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<ArtColour> ArtColour::FromHex(std::string_view text) {
  // Only the full form of # and six digits is accepted. "#FF8000" gives 1, about 0.502 and 0.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  double parts[3];
  for (int i = 0; i < 3; ++i) {
    int high = HexDigit(text[1 + i * 2]);
    int low = HexDigit(text[2 + i * 2]);
    if (high < 0 || low < 0) return std::nullopt;
    parts[i] = (high * 16 + low) / 255.0;
  }
  return ArtColour{parts[0], parts[1], parts[2]};
}

std::string ArtColour::ToHex() const {
  // Clamping keeps each channel to two digits, so the text fits its 8 bytes with the terminator.
  // Rounding brings a colour from FromHex back to the same digits.
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  char text[8];
  std::snprintf(text, sizeof(text), "#%02X%02X%02X", byte(r), byte(g), byte(b));
  return text;
}

// An amount of 0 gives this colour and 1 the other. The amount is not limited, so values outside 0
// to 1 can leave the channel range.
ArtColour ArtColour::MixedWith(const ArtColour& other, double amount) const {
  return {r + (other.r - r) * amount, g + (other.g - g) * amount, b + (other.b - b) * amount};
}

ArtColour ArtColour::HueShifted(double degrees) const {
  // Rotation about the grey axis: keeps lightness and saturation close enough for pastels.
  double angle = degrees * 3.14159265358979323846 / 180.0;
  // Each matrix row adds up to 1, so greys stay as they are. A turn of 120 degrees takes pure red
  // to pure green. Strong colours can leave the 0 to 1 range when turned, hence the clamping.
  double c = std::cos(angle);
  double s = std::sin(angle);
  double k = 1.0 / 3.0;
  double q = std::sqrt(k);
  double m00 = c + (1 - c) * k, m01 = k * (1 - c) - q * s, m02 = k * (1 - c) + q * s;
  double m10 = k * (1 - c) + q * s, m11 = c + k * (1 - c), m12 = k * (1 - c) - q * s;
  double m20 = k * (1 - c) - q * s, m21 = k * (1 - c) + q * s, m22 = c + k * (1 - c);
  return {std::clamp(m00 * r + m01 * g + m02 * b, 0.0, 1.0), std::clamp(m10 * r + m11 * g + m12 * b, 0.0, 1.0),
          std::clamp(m20 * r + m21 * g + m22 * b, 0.0, 1.0)};
}

}  // namespace baker
