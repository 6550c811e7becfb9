#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/rich_text.h"

namespace engine {

// A stretch of one paragraph in one face, run style, rich-text span and bidi level, with no
// line break opportunity inside: the unit line breaking measures and moves. Internal to
// text layout.
struct TextPiece {
  enum class Kind { Text, Sprite };
  Kind kind = Kind::Text;
  uint32_t begin = 0;  // code points of TextAnalysis::text
  uint32_t end = 0;
  FontFace* face = nullptr;  // not owned (the analysis keeps its font); null: no face has it
  FontStyle syntheticStyle = FontStyle::Normal;
  std::string script;         // ISO 15924 tag for the shaper
  uint8_t level = 0;          // bidi embedding level: odd reads right to left
  uint32_t span = 0;          // index in TextAnalysis::spans
  bool space = false;         // only spaces that may hang at a line end
  bool breakBefore = false;   // a line may start here
  std::string utf8;           // the characters, as the face measures them

  TextDirection direction() const { return (level & 1) ? TextDirection::RightToLeft : TextDirection::LeftToRight; }
};

// The text between two line breaks.
struct TextParagraph {
  uint32_t firstPiece = 0;
  uint32_t endPiece = 0;
  uint8_t level = 0;  // its own bidi level: 1 when its first strong letter reads right to left
  // The span in effect at its end, whose size sets the height of the line when it is empty.
  uint32_t span = 0;
};

// Everything about a text that does not depend on the font size, worked out once per text:
// rich-text spans, the face that draws each character, scripts, bidi levels (ICU's ubidi) and
// line break opportunities (ICU's line break iterator for the locale), cut into pieces.
struct TextAnalysis {
  std::shared_ptr<const Font> font;
  FontStyle baseStyle = FontStyle::Normal;
  std::vector<TextSpan> spans;
  std::u32string text;  // every paragraph's characters in logical order, U+FFFC for a sprite
  std::vector<TextPiece> pieces;
  std::vector<TextParagraph> paragraphs;  // none for an empty text

  // The analysis of a text, kept and shared while the same text is laid out again in the
  // same font, locale, rich-text setting and style (bounded; TextRunCache::Clear empties it).
  static std::shared_ptr<const TextAnalysis> Of(std::string_view text, const std::shared_ptr<const Font>& font,
                                                const std::string& locale, bool richText, FontStyle baseStyle);
  static void ClearCache();
  static size_t cachedCount();
};

}  // namespace engine
