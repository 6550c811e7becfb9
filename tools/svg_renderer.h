#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/picture.h"

namespace baker {

struct SvgSize {
  double width = 0;
  double height = 0;
};

// The size an SVG document asks for (its width and height, or its view box); nullopt with
// `error` set when the text is not SVG librsvg can read.
std::optional<SvgSize> MeasureSvg(std::string_view svg, std::string& error);

// Draws the document scaled to fit `width` × `height` (aspect kept, centred) on a transparent
// picture of that size. Nullopt with `error` set on failure.
std::optional<Picture> RenderSvg(std::string_view svg, int width, int height, std::string& error);

// Where a document is drawn on its picture, in pixels; it may reach past the picture's
// edges, and what falls outside is cut.
struct SvgViewport {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Draws the document scaled to fit `viewport` (aspect kept, centred in it) on a transparent
// picture of `width` × `height`. Nullopt with `error` set on failure.
std::optional<Picture> RenderSvgInto(std::string_view svg, int width, int height, const SvgViewport& viewport,
                                     std::string& error);

}  // namespace baker
