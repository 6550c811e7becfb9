#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace baker {

// A colour of the placeholder palette, components 0..1.
struct ArtColour {
  double r = 0;
  double g = 0;
  double b = 0;

  // "#RRGGBB"; nullopt for anything else.
  static std::optional<ArtColour> FromHex(std::string_view text);
  std::string ToHex() const;
  // `amount` 0 keeps this colour, 1 gives `other`.
  ArtColour MixedWith(const ArtColour& other, double amount) const;
  ArtColour HueShifted(double degrees) const;
};

}  // namespace baker
