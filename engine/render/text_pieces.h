#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/rich_text.h"

namespace engine {

class Sprite;

// The smallest unit text layout moves around: a stretch of characters in one face and run
// style with no break opportunity inside, a space stretch, an inline sprite or a line break.
// Internal to text layout.
struct TextPiece {
  enum class Kind { Text, Sprite, Newline };
  Kind kind = Kind::Text;
  std::u32string text;
  FontFace* face = nullptr;  // not owned; alive as long as the layout's Font
  RunStyle style;
  Color color;
  int size = 0;                    // the font size in effect (line metrics, sprite height)
  bool space = false;              // only breaking spaces
  bool breakBefore = false;        // a line may break before this piece
  bool rightToLeftParagraph = false;  // the paragraph's first strong character is right-to-left
  std::shared_ptr<Sprite> sprite;
  float width = 0.f;

  // Whether `next` can be drawn in the same rendered run as this piece. Spaces in or near
  // right-to-left text stay runs of their own: the line's bidi ordering decides their side.
  bool SameRun(const TextPiece& next) const {
    bool rtlSpace = (space || next.space) && (style.direction == TextDirection::RightToLeft || rightToLeftParagraph);
    return kind == Kind::Text && next.kind == Kind::Text && face == next.face && style == next.style &&
           color == next.color && !rtlSpace;
  }
};

// Splits spans into measured pieces at one base font size.
class TextPieces {
 public:
  using Sprites = std::map<std::string, std::shared_ptr<Sprite>>;

  // `sprites` holds every sprite the spans name (null when unresolved: those take no room).
  static std::vector<TextPiece> Make(const std::vector<TextSpan>& spans, const Font& font, int baseSize,
                                     FontStyle baseStyle, Color baseColor, const Sprites& sprites);
  // The width of an inline sprite at a font size: as tall as the line, in its own aspect.
  static float SpriteWidth(const Sprite& sprite, const Font& font, int size);
  static float Measure(const TextPiece& piece, const Font& font);
};

}  // namespace engine
