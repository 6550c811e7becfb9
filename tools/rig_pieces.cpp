/*
 * Splits an item's SVG text into separate pictures by rendering the same drawing once per piece,
 * with the other parts hidden by a style sheet, and cropping to the pixels that show. Read takes
 * the root element apart with plain text searches and keeps its attributes, inner text and view
 * box. GroupsAmong tells which piece ids occur in that inner text, and its result can serve as the
 * groups Cut leaves out of the main piece. Cut wraps the unchanged inner text in a new root, so
 * the pieces of a drawing share one coordinate frame and their centres are comparable.
 */
#include "tools/rig_pieces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tools/svg_renderer.h"

namespace baker {
namespace {

constexpr int kMargin = 2;  // transparent pixels around a cut piece, so its edge filters cleanly

struct Attribute {
  std::string name;
  std::string value;
  std::string text;  // as written, with its leading space
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The attributes of an element's start tag (the text after its name), in order.
std::vector<Attribute> Attributes(const std::string& tag) {
  std::vector<Attribute> attributes;
  size_t at = 0;
  while (at < tag.size()) {
    size_t begin = at;
    while (at < tag.size() && IsSpace(tag[at])) ++at;
    size_t nameStart = at;
    while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '=') ++at;
    Attribute attribute;
    attribute.name = tag.substr(nameStart, at - nameStart);
    while (at < tag.size() && IsSpace(tag[at])) ++at;
    if (at < tag.size() && tag[at] == '=') {
      ++at;
      while (at < tag.size() && IsSpace(tag[at])) ++at;
      // Only a quoted value is read. After an unquoted one the value stays empty and its text is
      // taken as the next attribute's name.
      if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
        char quote = tag[at++];
        size_t close = tag.find(quote, at);
        // An unclosed quote takes the rest of the tag, and the min below then keeps the position
        // from passing the end.
        if (close == std::string::npos) close = tag.size();
        attribute.value = tag.substr(at, close - at);
        at = std::min(close + 1, tag.size());
      }
    }
    attribute.text = tag.substr(begin, at - begin);
    // Trailing spaces or a stray equals sign give an empty name. Such a stretch is dropped, and
    // the position must still move forward or the loop would never end.
    if (attribute.name.empty()) {
      if (at == begin) ++at;
      continue;
    }
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

// Up to four numbers separated by spaces or commas; the count read.
int Numbers(const std::string& text, double out[4]) {
  // With commas turned to spaces, strtod skips the separators by itself. Reading stops at the
  // first thing that is not a number, so "720px" counts as one number, 720.
  std::string values = text;
  std::replace(values.begin(), values.end(), ',', ' ');
  const char* at = values.c_str();
  int count = 0;
  while (count < 4) {
    char* end = nullptr;
    double value = std::strtod(at, &end);
    if (end == at) break;
    out[count++] = value;
    at = end;
  }
  return count;
}

}  // namespace

std::optional<PieceDrawing> PieceDrawing::Read(std::string svg, std::string& error) {
  size_t open = svg.find("<svg");
  size_t close = open == std::string::npos ? std::string::npos : svg.find('>', open);
  // The last closing tag is taken, so nested svg elements stay inside the body.
  size_t end = svg.rfind("</svg>");
  if (close == std::string::npos || end == std::string::npos || end < close) {
    error = "no root <svg> element";
    return std::nullopt;
  }
  std::string tag = svg.substr(open + 4, close - open - 4);
  bool selfClosing = !tag.empty() && tag.back() == '/';
  if (selfClosing) tag.pop_back();

  PieceDrawing drawing;
  double box[4] = {0, 0, 0, 0};
  bool viewBox = false;
  double width = 0, height = 0;
  // Size, view box and aspect attributes are held back because Cut writes its own size and view
  // box, and a repeated attribute would be malformed XML. The rest, such as namespace
  // declarations, must survive for the body to parse.
  for (const auto& attribute : Attributes(tag)) {
    if (attribute.name == "viewBox") {
      viewBox = Numbers(attribute.value, box) == 4;
    } else if (attribute.name == "width" || attribute.name == "height") {
      double value[4] = {0, 0, 0, 0};
      (attribute.name == "width" ? width : height) = Numbers(attribute.value, value) >= 1 ? value[0] : 0;
    } else if (attribute.name != "preserveAspectRatio") {
      drawing.m_rootAttributes += attribute.text;
    }
  }
  if (!viewBox) {
    box[0] = box[1] = 0;
    box[2] = width;
    box[3] = height;
  }
  if (box[2] <= 0 || box[3] <= 0) {
    error = "the root element gives neither a view box nor a size";
    return std::nullopt;
  }
  // Widened outwards so nothing at the border is lost: x 10.5 with width 20.2 spans 10.5 to 30.7
  // and becomes x 10 with width 21.
  drawing.m_x = std::floor(box[0]);
  drawing.m_y = std::floor(box[1]);
  drawing.m_width = std::ceil(box[0] + box[2]) - drawing.m_x;
  drawing.m_height = std::ceil(box[1] + box[3]) - drawing.m_y;
  drawing.m_body = selfClosing ? std::string() : svg.substr(close + 1, end - close - 1);
  return drawing;
}

std::set<std::string> PieceDrawing::GroupsAmong(const std::vector<std::string>& candidates) const {
  std::set<std::string> found;
  for (const auto& id : candidates) {
    // The quotes are part of the search, so the candidate "arm" does not match the id "arm_l".
    if (m_body.find("id=\"" + id + "\"") != std::string::npos || m_body.find("id='" + id + "'") != std::string::npos) {
      found.insert(id);
    }
  }
  return found;
}

std::optional<RigPiece> PieceDrawing::Cut(const std::string& id, bool main, const std::set<std::string>& groups,
                                          double scale, std::string& error) const {
  // Visibility, unlike display, lets a shown group sit inside hidden ones.
  std::string style;
  if (!main) {
    // The first rule hits each element directly, so showing the group alone would leave its
    // children hidden; they are named too. Id selectors outrank the general rule.
    style = "svg * {visibility: hidden} #" + id + ", #" + id + " * {visibility: visible}";
  } else if (!groups.empty()) {
    std::string selectors;
    for (const auto& group : groups) selectors += (selectors.empty() ? "#" : ", #") + group + ", #" + group + " *";
    style = selectors + " {visibility: hidden}";
  }
  int pixelWidth = std::max(1, static_cast<int>(std::lround(m_width * scale)));
  int pixelHeight = std::max(1, static_cast<int>(std::lround(m_height * scale)));
  char size[160];
  std::snprintf(size, sizeof size, " width=\"%d\" height=\"%d\" viewBox=\"%g %g %g %g\"", pixelWidth, pixelHeight, m_x,
                m_y, m_width, m_height);
  std::string document = "<svg" + m_rootAttributes + size + ">";
  if (!style.empty()) document += "<style>" + style + "</style>";
  document += m_body + "</svg>";

  auto picture = RenderSvg(document, pixelWidth, pixelHeight, error);
  if (!picture) return std::nullopt;

  // The bounds start inside out, so the first visible pixel sets all four, and right stays -1 if
  // there is none.
  int left = pixelWidth, top = pixelHeight, right = -1, bottom = -1;
  for (int y = 0; y < pixelHeight; ++y) {
    const uint8_t* row = picture->rgba.data() + static_cast<size_t>(y) * pixelWidth * 4;
    for (int x = 0; x < pixelWidth; ++x) {
      // Alpha is the fourth byte of a pixel. Even the faintest alpha counts, which keeps soft
      // edges inside the crop.
      if (row[x * 4 + 3] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;

  RigPiece piece;
  piece.id = id;
  // The bounds are inclusive, hence the 1. With left 10 and right 19 the picture is 10 + 4 = 14
  // wide, and the blit offset of -8 puts source column 10 at column 2, just after the margin.
  piece.picture = Picture(right - left + 1 + 2 * kMargin, bottom - top + 1 + 2 * kMargin);
  Blit(*picture, piece.picture, kMargin - left, kMargin - top);
  piece.width = piece.picture.width / scale;
  piece.height = piece.picture.height / scale;
  // Back from rendered pixels to canvas pixels, margin included. At scale 2 with m_x 0, left 10
  // and a 14 pixel picture, the width is 7 and the centre is (10 - 2) / 2 + 3.5 = 7.5.
  piece.centreX = m_x + (left - kMargin) / scale + piece.width / 2;
  piece.centreY = m_y + (top - kMargin) / scale + piece.height / 2;
  return piece;
}

}  // namespace baker
