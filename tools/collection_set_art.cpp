/*
 * Draws a row of square item cards onto a set picture. Positions are worked out in the template's
 * own units and multiplied by the picture's scale, then each thumbnail is resampled to card size
 * and blended over the picture. Pixels are four bytes with straight alpha, so both the resampling
 * and the blending have to weight colour by alpha themselves.
 */
#include "tools/collection_set_art.h"

#include <algorithm>
#include <cmath>

namespace baker {
namespace {

// The row of the `collection_set` template, in its 512 × 288 view box: badges 100 units
// apart in a box scaled by 0.92 from x 26, centred on y 144.
constexpr double kViewWidth = 512;
constexpr double kRowLeft = 26;
constexpr double kRowScale = 0.92;
constexpr double kRowMiddle = 144;
constexpr double kSlot = 100;
constexpr double kCardSide = 88;  // of the 92-unit slot; the rest is the gap between cards

// Straight-alpha "source over" of `source` onto `target` with its top-left corner at (x, y).
void OverAt(const Picture& source, Picture& target, int x, int y) {
  for (int row = 0; row < source.height; ++row) {
    int ty = y + row;
    // Parts of the source outside the target are skipped, so x and y may be negative.
    if (ty < 0 || ty >= target.height) continue;
    for (int column = 0; column < source.width; ++column) {
      int tx = x + column;
      if (tx < 0 || tx >= target.width) continue;
      const uint8_t* s = &source.rgba[(static_cast<size_t>(row) * source.width + column) * 4];
      uint8_t* d = &target.rgba[(static_cast<size_t>(ty) * target.width + tx) * 4];
      double sa = s[3] / 255.0;
      // Besides saving work, this keeps oa above zero for the division below.
      if (sa <= 0) continue;
      double da = d[3] / 255.0;
      double oa = sa + da * (1 - sa);
      for (int c = 0; c < 3; ++c) {
        // A source value of 200 with alpha 128 over an opaque 100 gives 200 × 0.502 + 100 × 0.498,
        // rounded to 150.
        d[c] = static_cast<uint8_t>(std::clamp(std::lround((s[c] * sa + d[c] * da * (1 - sa)) / oa), 0L, 255L));
      }
      d[3] = static_cast<uint8_t>(std::clamp(std::lround(oa * 255), 0L, 255L));
    }
  }
}

}  // namespace

Picture Shrunk(const Picture& source, int width, int height) {
  Picture out(width, height);
  if (source.width == 0 || source.height == 0) return out;
  // Source pixels per target pixel. From 3 wide to 2 wide it is 1.5, so target 0 takes all of
  // pixel 0 and half of pixel 1.
  double sx = static_cast<double>(source.width) / width;
  double sy = static_cast<double>(source.height) / height;
  for (int y = 0; y < height; ++y) {
    double top = y * sy;
    double bottom = (y + 1) * sy;
    for (int x = 0; x < width; ++x) {
      double left = x * sx;
      double right = (x + 1) * sx;
      double sum[4] = {0, 0, 0, 0};
      double area = 0;
      // The upper bound is capped because rounding in the multiplication could push the last edge
      // just past the source.
      for (int row = static_cast<int>(top); row < std::min(source.height, static_cast<int>(std::ceil(bottom))); ++row) {
        double h = std::min(bottom, row + 1.0) - std::max(top, static_cast<double>(row));
        for (int column = static_cast<int>(left); column < std::min(source.width, static_cast<int>(std::ceil(right)));
             ++column) {
          double w = std::min(right, column + 1.0) - std::max(left, static_cast<double>(column));
          const uint8_t* p = &source.rgba[(static_cast<size_t>(row) * source.width + column) * 4];
          double weight = w * h;
          double alpha = p[3] / 255.0 * weight;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * alpha;
          sum[3] += alpha;
          area += weight;
        }
      }
      uint8_t* q = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
      // Where everything covered is transparent there is no colour to average, and dividing would
      // be by zero.
      if (sum[3] > 0) {
        for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L));
      }
      q[3] = static_cast<uint8_t>(std::clamp(std::lround(area > 0 ? sum[3] / area * 255 : 0), 0L, 255L));
    }
  }
  return out;
}

void PlaceSetMembers(Picture& setPicture, const std::vector<const Picture*>& thumbnails) {
  size_t count = std::min(thumbnails.size(), static_cast<size_t>(kMostSetMembersShown));
  if (count == 0) return;
  // The width alone sets the scale for both directions, so the picture must keep the template's
  // proportions. At 1024 wide the scale is 2 and a card is 176 pixels.
  double scale = setPicture.width / kViewWidth;
  int side = std::max(1, static_cast<int>(std::lround(kCardSide * scale)));
  // Centres the row on unit 250, which is x 256 in the view box. Three cards start at 100 and have
  // their centres at 150, 250 and 350, or x 164, 256 and 348.
  double start = 250.0 - kSlot / 2 * static_cast<double>(count);
  for (size_t i = 0; i < count; ++i) {
    // A null thumbnail still uses up its slot, leaving a gap, so the other cards do not move.
    if (!thumbnails[i]) continue;
    double centre = kRowLeft + (start + kSlot / 2 + kSlot * static_cast<double>(i)) * kRowScale;
    Picture card = Shrunk(*thumbnails[i], side, side);
    OverAt(card, setPicture, static_cast<int>(std::lround(centre * scale - side / 2.0)),
           static_cast<int>(std::lround(kRowMiddle * scale - side / 2.0)));
  }
}

}  // namespace baker
