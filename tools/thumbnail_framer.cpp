#include "tools/thumbnail_framer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/debug.h"
#include "tools/svg_renderer.h"

namespace baker {
namespace {

constexpr double kProbeSide = 384;    // pixels of the longer side when measuring what a drawing draws
constexpr uint8_t kVisibleAlpha = 8;  // fainter pixels (glows, soft shadows) do not count towards the crop
constexpr double kMargin = 0.11;      // of the card's side, on each side of a cut-out
constexpr double kShadowAlpha = 0.26;
// The inventory multiplies the whole thumbnail of an item tinted with its own colour, card
// and all: a faint card keeps the item standing out from it after the tint.
constexpr double kTintedCardOpacity = 0.4;
// A drawing opaque over this much of its canvas is a scene: a room, or a feature shown on a
// patch of skin that runs off the canvas.
constexpr double kSceneCover = 0.85;

struct Box {
  int left = 0;
  int top = 0;
  int right = -1;  // inclusive
  int bottom = -1;
  bool empty() const { return right < left || bottom < top; }
};

Box VisibleBox(const Picture& picture) {
  Box box{picture.width, picture.height, -1, -1};
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* row = picture.rgba.data() + static_cast<size_t>(y) * picture.width * 4;
    for (int x = 0; x < picture.width; ++x) {
      if (row[x * 4 + 3] <= kVisibleAlpha) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// A part of a drawing in its own units.
struct Region {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// The drawing's region that `box` of a picture drawn at `scale` (with its origin at
// `left`, `top` of the drawing) covers, one pixel wider each way for antialiasing.
Region Crop(const Box& box, double scale, double left, double top) {
  return {left + (box.left - 1) / scale, top + (box.top - 1) / scale, (box.right - box.left + 3) / scale,
          (box.bottom - box.top + 3) / scale};
}

uint8_t Alpha(const Picture& picture, int x, int y) {
  return picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4 + 3];
}

// Straight-alpha "source over" of `source` onto `target`, both the same size, the source's
// alpha scaled by `opacity`.
void Over(const Picture& source, Picture& target, double opacity = 1.0) {
  size_t count = static_cast<size_t>(target.width) * target.height;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = &source.rgba[i * 4];
    uint8_t* d = &target.rgba[i * 4];
    double sa = s[3] / 255.0 * opacity;
    if (sa <= 0) continue;
    double da = d[3] / 255.0;
    double oa = sa + da * (1 - sa);
    for (int c = 0; c < 3; ++c) {
      double value = (s[c] * sa + d[c] * da * (1 - sa)) / oa;
      d[c] = static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    }
    d[3] = static_cast<uint8_t>(std::clamp(std::lround(oa * 255), 0L, 255L));
  }
}

// Keeps only the part of `picture` inside `mask`'s alpha.
void Mask(Picture& picture, const Picture& mask) {
  size_t count = static_cast<size_t>(picture.width) * picture.height;
  for (size_t i = 0; i < count; ++i) {
    picture.rgba[i * 4 + 3] = static_cast<uint8_t>((picture.rgba[i * 4 + 3] * mask.rgba[i * 4 + 3] + 127) / 255);
  }
}

// One pass of a box blur of the alpha channel along rows (dx 1) or columns (dx 0).
void BlurAlpha(std::vector<float>& alpha, int width, int height, int radius, bool rows) {
  std::vector<float> out(alpha.size(), 0.f);
  int lines = rows ? height : width;
  int length = rows ? width : height;
  auto at = [&](int line, int i) -> float& {
    return rows ? alpha[static_cast<size_t>(line) * width + i] : alpha[static_cast<size_t>(i) * width + line];
  };
  for (int line = 0; line < lines; ++line) {
    for (int i = 0; i < length; ++i) {
      float sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        int j = i + k;
        if (j >= 0 && j < length) sum += at(line, j);
      }
      size_t index = rows ? static_cast<size_t>(line) * width + i : static_cast<size_t>(i) * width + line;
      out[index] = sum / static_cast<float>(2 * radius + 1);
    }
  }
  alpha = std::move(out);
}

// A soft shadow of what `item` draws, moved down by `drop` pixels, in `colour`.
Picture ShadowOf(const Picture& item, int drop, int radius, const ArtColour& colour) {
  std::vector<float> alpha(static_cast<size_t>(item.width) * item.height, 0.f);
  for (int y = 0; y < item.height; ++y) {
    int from = y - drop;
    if (from < 0) continue;
    for (int x = 0; x < item.width; ++x) alpha[static_cast<size_t>(y) * item.width + x] = Alpha(item, x, from) / 255.f;
  }
  for (int pass = 0; pass < 2; ++pass) {
    BlurAlpha(alpha, item.width, item.height, radius, true);
    BlurAlpha(alpha, item.width, item.height, radius, false);
  }
  Picture shadow(item.width, item.height);
  auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255), 0L, 255L)); };
  for (size_t i = 0; i < alpha.size(); ++i) {
    shadow.rgba[i * 4 + 0] = byte(colour.r);
    shadow.rgba[i * 4 + 1] = byte(colour.g);
    shadow.rgba[i * 4 + 2] = byte(colour.b);
    shadow.rgba[i * 4 + 3] = byte(alpha[i]);
  }
  return shadow;
}

std::optional<Picture> RenderTemplate(const ArtLibrary& library, const std::string& name,
                                      const std::map<std::string, std::string>& fields, PixelSize size,
                                      std::string& error) {
  auto svg = library.Expand(name, fields);
  if (!svg) {
    error = "no template '" + name + "'";
    return std::nullopt;
  }
  return RenderSvg(*svg, size.width, size.height, error);
}

}  // namespace

ThumbnailFit FitOf(const Picture& probe) {
  size_t count = static_cast<size_t>(probe.width) * probe.height;
  if (count == 0) return ThumbnailFit::Contain;
  size_t opaque = 0;
  for (size_t i = 0; i < count; ++i) opaque += probe.rgba[i * 4 + 3] >= 250;
  return static_cast<double>(opaque) >= kSceneCover * static_cast<double>(count) ? ThumbnailFit::Cover
                                                                                  : ThumbnailFit::Contain;
}

std::optional<Picture> FrameThumbnail(const ArtLibrary& library, const ItemCard& item, const std::string& drawing,
                                      PixelSize size, std::string& error) {
  auto measured = MeasureSvg(drawing, error);
  if (!measured) return std::nullopt;
  double probeScale = kProbeSide / std::max(measured->width, measured->height);
  int probeWidth = std::max(1, static_cast<int>(std::ceil(measured->width * probeScale)));
  int probeHeight = std::max(1, static_cast<int>(std::ceil(measured->height * probeScale)));
  auto probe = RenderSvgInto(drawing, probeWidth, probeHeight,
                             {0, 0, measured->width * probeScale, measured->height * probeScale}, error);
  if (!probe) return std::nullopt;
  Box visible = VisibleBox(*probe);
  if (visible.empty()) {
    error = "the drawing draws nothing";
    return std::nullopt;
  }
  ThumbnailFit fit = FitOf(*probe);

  CardColours colours = ThumbnailCardColours(library, item);
  auto fields = CardFields(size, colours.fill, colours.ink);
  auto card = RenderTemplate(library, "thumbnail_card", fields, size, error);
  if (!card) return std::nullopt;
  if (item.neutral) {
    for (size_t i = 3; i < card->rgba.size(); i += 4) {
      card->rgba[i] = static_cast<uint8_t>(std::lround(card->rgba[i] * kTintedCardOpacity));
    }
  }

  double shorter = std::min(size.width, size.height);
  SvgViewport viewport;
  if (fit == ThumbnailFit::Cover) {
    double scale = std::max(size.width / measured->width, size.height / measured->height);
    viewport = {(size.width - measured->width * scale) / 2, (size.height - measured->height * scale) / 2,
                measured->width * scale, measured->height * scale};
  } else {
    Region crop = Crop(visible, probeScale, 0, 0);
    // A small piece of a big canvas (rig art drawn where it sits on the doll) is measured
    // again on its own, so that the crop is as sharp for it as for a drawing of its size.
    double closer = kProbeSide / std::max(crop.width, crop.height);
    if (closer > probeScale * 1.5) {
      int width = std::max(1, static_cast<int>(std::ceil(crop.width * closer)));
      int height = std::max(1, static_cast<int>(std::ceil(crop.height * closer)));
      auto detail = RenderSvgInto(drawing, width, height,
                                  {-crop.left * closer, -crop.top * closer, measured->width * closer,
                                   measured->height * closer},
                                  error);
      if (!detail) return std::nullopt;
      Box sharper = VisibleBox(*detail);
      if (!sharper.empty()) crop = Crop(sharper, closer, crop.left, crop.top);
    }
    double room = 1.0 - 2 * kMargin;
    double scale = std::min(size.width * room / crop.width, size.height * room / crop.height);
    // A little above the middle, so that the shadow below does not look like a lower margin.
    double x = (size.width - crop.width * scale) / 2 - crop.left * scale;
    double y = (size.height - crop.height * scale) / 2 - crop.top * scale - shorter * 0.01;
    viewport = {x, y, measured->width * scale, measured->height * scale};
  }
  auto picture = RenderSvgInto(drawing, size.width, size.height, viewport, error);
  if (!picture) return std::nullopt;

  if (fit == ThumbnailFit::Cover) {
    Mask(*picture, *card);
    Over(*picture, *card);
    auto frame = RenderTemplate(library, "thumbnail_frame", fields, size, error);
    if (!frame) return std::nullopt;
    Over(*frame, *card);
  } else {
    int drop = std::max(1, static_cast<int>(std::lround(shorter / 45)));
    int radius = std::max(1, static_cast<int>(std::lround(shorter / 70)));
    Over(ShadowOf(*picture, drop, radius, colours.ink.MixedWith(ArtColour{0, 0, 0}, 0.4)), *card, kShadowAlpha);
    Over(*picture, *card);
  }
  return card;
}

std::optional<Picture> HandMadeThumbnail(const ArtLibrary& library, const ItemCard& item,
                                         const std::string& categoryPath, PixelSize size) {
  std::string thumbnailPath = "CosmeticsThumbnailRes/" + categoryPath + "/" + item.filename;
  std::string picturePath = "CosmeticsRes/" + categoryPath + "/" + item.filename;
  std::string error;
  if (const std::string* own = library.Override(thumbnailPath)) {
    if (auto picture = FrameThumbnail(library, item, *own, size, error)) return picture;
    engine::Debug::LogWarning((library.folder() / (thumbnailPath + ".svg")).string() + ": " + error +
                              "; the thumbnail is made from the picture");
    error.clear();
  }
  const std::string* drawing = library.Override(picturePath);
  if (!drawing) return std::nullopt;
  // A picture librsvg cannot read is reported where the picture itself is baked.
  if (!MeasureSvg(*drawing, error)) return std::nullopt;
  if (auto picture = FrameThumbnail(library, item, *drawing, size, error)) return picture;
  engine::Debug::LogWarning((library.folder() / (picturePath + ".svg")).string() + ": " + error +
                            "; the thumbnail is a placeholder card");
  return std::nullopt;
}

}  // namespace baker
