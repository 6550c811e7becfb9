#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A stretch of text in one style, or one inline sprite.
struct TextSpan {
  std::string text;            // UTF-8; empty for a sprite
  std::optional<Color> color;  // none: the label's colour
  bool bold = false;
  bool italic = false;
  std::optional<int> size;     // pixels; none: the label's size
  std::string sprite;          // an inline sprite's name; set only on sprite spans
  bool operator==(const TextSpan&) const = default;
};

// The rich-text subset labels understand:
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=red> ... </color>   (quotes around the value allowed)
//   <b> ... </b>   <i> ... </i>   <size=N> ... </size>           (N in pixels, 1..500)
//   <sprite name="coin">  or  <sprite name=coin>                 (no closing tag)
// Colour names: aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey, gray,
// lightblue, lime, magenta, maroon, navy, olive, orange, purple, red, silver, teal, white,
// yellow. Tag names are case-insensitive.
// A '<' not followed by a letter or "/" and a letter is plain text ("3 < 5").
// Anything else malformed (an unknown tag, a bad value, a tag with no '>', a closing tag
// that does not match the innermost open one, a tag left open at the end) makes the whole
// text plain, tags shown as written.
class RichText {
 public:
  // The spans, or none when the text is malformed. Adjacent text in the same style is one
  // span; empty spans are dropped.
  static std::optional<std::vector<TextSpan>> Parse(std::string_view text);
  // Parse, or the whole text as one plain span when rich text is off or the text is
  // malformed.
  static std::vector<TextSpan> Spans(std::string_view text, bool richText);
  // "#RRGGBB", "#RRGGBBAA" (hex digits, any case) or a colour name.
  static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace engine
