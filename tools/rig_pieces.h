#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/picture.h"

namespace baker {

// One picture cut out of an item's drawing, with where it sat on the doll canvas.
struct RigPiece {
  std::string id;
  Picture picture;       // cropped to what is drawn, with a transparent margin
  double centreX = 0;    // canvas pixels (y down) of the picture's centre
  double centreY = 0;
  double width = 0;      // canvas pixels the picture covers
  double height = 0;
};

// An item drawing on the doll canvas: the SVG text with its view box (the part of the
// canvas it shows), read from the root element.
class PieceDrawing {
 public:
  // Nullopt with `error` set when the text has no root <svg> element or no usable size.
  static std::optional<PieceDrawing> Read(std::string svg, std::string& error);

  // Ids of the pieces the drawing splits into (elements whose id is one of `candidates`).
  std::set<std::string> GroupsAmong(const std::vector<std::string>& candidates) const;

  // Draws one piece at `scale` pixels per canvas pixel: the group `id`, or with `main` the
  // drawing outside every group of `groups`. Nullopt when the piece draws nothing; `error`
  // is set when librsvg fails.
  std::optional<RigPiece> Cut(const std::string& id, bool main, const std::set<std::string>& groups, double scale,
                              std::string& error) const;

 private:
  std::string m_rootAttributes;  // the root element's attributes other than its size
  std::string m_body;            // everything inside the root element
  double m_x = 0, m_y = 0, m_width = 0, m_height = 0;  // view box, widened to whole pixels
};

}  // namespace baker
