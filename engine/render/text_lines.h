#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/text_analysis.h"

namespace engine {

class Sprite;

// Widths of an analysed text's pieces at one font size, measured on first need (a best-fit
// probe that gives up early measures little) through the shared run cache. Internal to text
// layout.
class TextMeasure {
 public:
  using Sprites = std::map<std::string, std::shared_ptr<Sprite>>;

  // `sprites` holds every sprite the spans name (null when unresolved: those take no room).
  TextMeasure(const TextAnalysis& analysis, const Sprites& sprites, int baseSize);

  const TextAnalysis& analysis() const { return m_analysis; }
  int baseSize() const { return m_baseSize; }
  // The size a piece is drawn at: its <size> tag's, else the base size.
  int SizeOf(const TextPiece& piece) const;
  int SizeOfSpan(uint32_t span) const;
  RunStyle StyleOf(const TextPiece& piece, uint8_t level) const;
  // Null for a sprite the resolver did not know.
  const Sprite* SpriteOf(const TextPiece& piece) const;
  FontMetrics LineMetrics(int size);
  float PieceWidth(uint32_t piece);
  // The piece's width, or for a long piece plainly wider than `limit` a width above `limit`
  // measured from its start alone: a best-fit try learns that it does not fit without
  // shaping all of a huge word at every size.
  float PieceWidthAbove(uint32_t piece, float limit);
  // The shaped width of code points [begin, end) of one piece.
  float Width(uint32_t piece, uint32_t begin, uint32_t end);

 private:
  const TextAnalysis& m_analysis;
  const Sprites& m_sprites;
  int m_baseSize;
  std::vector<float> m_widths;  // negative: not measured yet
  std::map<int, FontMetrics> m_metrics;
  // Widths of single characters by piece, for long words measured character by character.
  std::unordered_map<uint64_t, float> m_characters;
};

// Code points [begin, end) of one piece on a line.
struct TextSlice {
  uint32_t piece = 0;
  uint32_t begin = 0;
  uint32_t end = 0;
  bool whole(const TextPiece& p) const { return begin == p.begin && end == p.end; }
};

// What a line draws: a stretch of one piece style and level, merged from slices next to
// each other, shaped as a whole. Sprites are runs of their own.
struct TextShapedRun {
  uint32_t piece = 0;  // the piece whose face, style and span the run has
  uint32_t begin = 0;  // code points, logical order
  uint32_t end = 0;
  uint8_t level = 0;
  std::string utf8;
  float x = 0.f;  // from the line's left edge
  float width = 0.f;
};

struct TextLineLayout {
  std::vector<TextSlice> slices;     // logical order; spaces where the line wraps dropped
  std::vector<TextShapedRun> runs;   // visual order
  float width = 0.f;
  float ascent = 0.f;
  float descent = 0.f;
  float top = 0.f;  // from the first line's top, before alignment
  float height() const { return ascent + descent; }
};

struct TextLinesOptions {
  bool wrap = false;
  float width = 0.f;
  float lineSpacing = 1.f;
  // A best-fit probe: stop at the first sign that the text does not fit a box of `width`
  // by `height` (a word broken, a line too wide, the lines too tall) and say so.
  bool probe = false;
  float height = 0.f;
};

struct TextLines {
  std::vector<TextLineLayout> lines;
  bool brokeWord = false;
  bool fits = true;  // probes only
  float maxWidth = 0.f;
  float height = 0.f;
};

// Breaks an analysed text into lines, in time linear in its length: greedily at its break
// opportunities on the sum of its pieces' widths, each line then shaped whole and checked (a
// line that came out too wide gives its last words back); a word wider than the box breaks
// between user-perceived characters (never after a Thai or Lao leading vowel). Spaces where
// a line wraps are dropped; spaces before a line break or the end stay and count.
TextLines BreakTextLines(TextMeasure& measure, const TextLinesOptions& options);

// Rounding in measured widths must not wrap a text that was sized to fit exactly.
constexpr float kTextSlack = 0.5f;

}  // namespace engine
