#include "engine/render/text_lines.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>
#include <string_view>

#include "engine/render/sprite.h"
#include "engine/render/text_bidi.h"
#include "engine/render/text_breaks.h"
#include "engine/render/text_unicode.h"

namespace engine {

namespace {

constexpr int kMaxFontSize = 500;
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

bool Mergeable(const TextPiece& a, const TextPiece& b) {
  return a.kind == TextPiece::Kind::Text && b.kind == TextPiece::Kind::Text && a.face == b.face &&
         a.syntheticStyle == b.syntheticStyle && a.script == b.script && a.span == b.span;
}

// Shapes the first `count` slices of a line into runs in visual order; answers the width.
// Trailing spaces take the paragraph's level (rule L1), so they stay at its end.
float ShapeSlices(TextMeasure& measure, const std::vector<TextSlice>& slices, size_t count, uint8_t paragraphLevel,
                  std::vector<TextShapedRun>& runs) {
  runs.clear();
  if (count == 0) return 0.f;
  const TextAnalysis& analysis = measure.analysis();
  std::vector<uint8_t> levels(count);
  for (size_t k = 0; k < count; ++k) levels[k] = analysis.pieces[slices[k].piece].level;
  for (size_t k = count; k-- > 0 && analysis.pieces[slices[k].piece].space;) levels[k] = paragraphLevel;
  std::vector<int32_t> order;
  TextBidi::VisualOrder(levels, order);

  for (int32_t logical : order) {
    const TextSlice& slice = slices[static_cast<size_t>(logical)];
    const uint8_t level = levels[static_cast<size_t>(logical)];
    const TextPiece& piece = analysis.pieces[slice.piece];
    if (!runs.empty()) {
      TextShapedRun& run = runs.back();
      const bool contiguous = (level & 1) ? slice.end == run.begin : run.end == slice.begin;
      if (run.level == level && contiguous && Mergeable(analysis.pieces[run.piece], piece)) {
        if (level & 1)
          run.begin = slice.begin;
        else
          run.end = slice.end;
        continue;
      }
    }
    runs.push_back({slice.piece, slice.begin, slice.end, level, {}, 0.f, 0.f});
  }

  float x = 0.f;
  for (TextShapedRun& run : runs) {
    const TextPiece& piece = analysis.pieces[run.piece];
    if (piece.kind == TextPiece::Kind::Sprite) {
      run.width = measure.PieceWidth(run.piece);
    } else {
      run.utf8 = run.begin == piece.begin && run.end == piece.end
                     ? piece.utf8
                     : TextUnicode::Encode(std::u32string_view(analysis.text).substr(run.begin, run.end - run.begin));
      run.width = piece.face ? static_cast<float>(piece.face->MeasureWidth(run.utf8, measure.StyleOf(piece, run.level)))
                             : 0.f;
    }
    run.x = x;
    x += run.width;
  }
  return x;
}

class Breaker {
 public:
  Breaker(TextMeasure& measure, const TextLinesOptions& options)
      : m_measure(measure), m_analysis(measure.analysis()), m_pieces(measure.analysis().pieces), m_options(options) {}

  TextLines Run() {
    for (const TextParagraph& paragraph : m_analysis.paragraphs)
      if (!Paragraph(paragraph)) break;
    return std::move(m_out);
  }

 private:
  struct Mark {
    size_t slice;     // where the word starts in the line's slices
    uint32_t source;  // the piece it starts at; kNone for the parts of a broken word
  };

  bool wrap() const { return m_options.wrap; }
  float room() const { return m_options.width + kTextSlack; }
  float W(uint32_t piece) {
    return m_options.probe ? m_measure.PieceWidthAbove(piece, room()) : m_measure.PieceWidth(piece);
  }

  bool Paragraph(const TextParagraph& paragraph) {
    m_paragraph = &paragraph;
    uint32_t i = paragraph.firstPiece;
    while (true) {
      while (i < paragraph.endPiece) {
        uint32_t end = i + 1;
        while (end < paragraph.endPiece && !m_pieces[end].breakBefore) ++end;
        uint32_t inkEnd = end;
        float wordSpace = 0.f;
        while (inkEnd > i && m_pieces[inkEnd - 1].space) wordSpace += W(--inkEnd);
        float wordInk = 0.f;
        for (uint32_t k = i; k < inkEnd; ++k) wordInk += W(k);
        const bool wordHasInk = inkEnd > i;
        if (m_options.probe && !wrap() && m_ink + m_pending + wordInk > room()) {
          m_out.fits = false;
          return false;
        }

        if (wrap() && m_hasInk && wordHasInk && m_ink + m_pending + wordInk > room()) {
          uint32_t resume = kNone;
          if (!Finish(true, resume)) return false;
          if (resume != kNone) {
            i = resume;
            continue;
          }
        }
        if (wrap() && !m_hasInk && wordHasInk && m_pending + wordInk > room()) {
          if (m_options.probe) {
            m_out.brokeWord = true;
            m_out.fits = false;
            return false;
          }
          if (!SplitWord(i, inkEnd, end, wordSpace)) return false;
          i = end;
          continue;
        }
        m_marks.push_back({m_line.slices.size(), i});
        for (uint32_t k = i; k < end; ++k) AddWhole(k);
        if (wordHasInk) {
          m_ink += m_pending + wordInk;
          m_pending = wordSpace;
          m_hasInk = true;
        } else {
          m_pending += wordSpace;
        }
        i = end;
      }
      uint32_t resume = kNone;
      if (!Finish(false, resume)) return false;
      if (resume == kNone) return true;
      i = resume;
    }
  }

  void AddWhole(uint32_t piece) { m_line.slices.push_back({piece, m_pieces[piece].begin, m_pieces[piece].end}); }

  // Appends code points [begin, end) of the pieces from `first` on.
  void AddRange(uint32_t first, uint32_t begin, uint32_t end) {
    for (uint32_t p = first; p < m_pieces.size() && m_pieces[p].begin < end; ++p) {
      const uint32_t from = std::max(begin, m_pieces[p].begin), to = std::min(end, m_pieces[p].end);
      if (from < to) m_line.slices.push_back({p, from, to});
    }
  }

  size_t TrimmedCount() const {
    size_t count = m_line.slices.size();
    while (count > 0 && m_pieces[m_line.slices[count - 1].piece].space) --count;
    return count;
  }

  // Ends the line; `resume` says where to go on from when words were given back. False
  // when a probe has seen enough.
  bool Finish(bool wrapped, uint32_t& resume) {
    resume = kNone;
    while (wrap() && m_marks.size() >= 2 && m_marks.back().source != kNone &&
           ShapeSlices(m_measure, m_line.slices, TrimmedCount(), m_paragraph->level, m_runs) > room()) {
      resume = m_marks.back().source;
      m_line.slices.resize(m_marks.back().slice);
      m_marks.pop_back();
    }
    if (wrapped || resume != kNone) m_line.slices.resize(TrimmedCount());

    TextLineLayout& line = m_line;
    line.width = ShapeSlices(m_measure, line.slices, line.slices.size(), m_paragraph->level, line.runs);
    for (const TextSlice& slice : line.slices) {
      const FontMetrics metrics = m_measure.LineMetrics(m_measure.SizeOf(m_pieces[slice.piece]));
      line.ascent = std::max(line.ascent, static_cast<float>(metrics.ascent));
      line.descent = std::max(line.descent, static_cast<float>(metrics.descent));
    }
    if (line.slices.empty()) {
      const FontMetrics metrics = m_measure.LineMetrics(m_measure.SizeOfSpan(m_paragraph->span));
      line.ascent = static_cast<float>(metrics.ascent);
      line.descent = static_cast<float>(metrics.descent);
    }
    line.top = m_top;
    m_out.height = m_top + line.height();
    m_out.maxWidth = std::max(m_out.maxWidth, line.width);
    m_top += line.height() * m_options.lineSpacing;
    const bool tooBig = m_out.height > m_options.height + kTextSlack || line.width > room();
    m_out.lines.push_back(std::move(m_line));
    m_line = TextLineLayout{};
    m_marks.clear();
    m_hasInk = false;
    m_ink = m_pending = 0.f;
    if (m_options.probe && tooBig) {
      m_out.fits = false;
      return false;
    }
    return true;
  }

  // The shaped width of code points [begin, end), which start in piece `first`.
  float ShapedWidth(uint32_t first, uint32_t begin, uint32_t end) {
    m_scratch.clear();
    for (uint32_t p = first; p < m_pieces.size() && m_pieces[p].begin < end; ++p) {
      const uint32_t from = std::max(begin, m_pieces[p].begin), to = std::min(end, m_pieces[p].end);
      if (from < to) m_scratch.push_back({p, from, to});
    }
    return ShapeSlices(m_measure, m_scratch, m_scratch.size(), m_paragraph->level, m_runs);
  }

  // A word wider than the box, pieces [first, inkEnd) with spaces up to `end` after it, cut
  // between user-perceived characters into lines. Each character is measured once (from the
  // run cache), each part shaped once more to check it, so the cost is linear in its length.
  bool SplitWord(uint32_t first, uint32_t inkEnd, uint32_t end, float wordSpace) {
    const uint32_t begin = m_pieces[first].begin, stop = m_pieces[inkEnd - 1].end;
    const std::u32string& text = m_analysis.text;
    std::vector<uint32_t> found;
    TextBreaks::ClusterStarts(std::u32string_view(text).substr(begin, stop - begin), found);
    std::vector<uint32_t> starts;  // where a part may start, absolute
    starts.reserve(found.size() + 1);
    for (uint32_t at : found) {
      const uint32_t index = begin + at;
      // A Thai or Lao vowel written before its consonant stays with it.
      if (!starts.empty() && u_hasBinaryProperty(static_cast<UChar32>(text[index - 1]), UCHAR_LOGICAL_ORDER_EXCEPTION))
        continue;
      starts.push_back(index);
    }
    if (starts.empty()) starts.push_back(begin);
    starts.push_back(stop);
    const size_t clusters = starts.size() - 1;

    std::vector<float> widths(clusters);
    uint32_t piece = first;
    for (size_t k = 0; k < clusters; ++k) {
      while (m_pieces[piece].end <= starts[k]) ++piece;
      float width = 0.f;
      for (uint32_t p = piece; p < inkEnd && m_pieces[p].begin < starts[k + 1]; ++p)
        width += m_measure.Width(p, std::max(starts[k], m_pieces[p].begin), std::min(starts[k + 1], m_pieces[p].end));
      widths[k] = width;
    }

    m_marks.push_back({m_line.slices.size(), kNone});
    size_t part = 0;  // the cluster the current part starts at
    uint32_t partPiece = first;
    float limit = m_options.width - m_pending;
    float used = 0.f;
    size_t k = 0;
    while (k < clusters) {
      if (k > part && used + widths[k] > limit + kTextSlack) {
        // Shaped as a whole, the part may come out wider than its characters' sum.
        size_t cut = k;
        while (cut > part + 1 && ShapedWidth(partPiece, starts[part], starts[cut]) > limit + kTextSlack) --cut;
        AddRange(partPiece, starts[part], starts[cut]);
        uint32_t resume = kNone;
        if (!Finish(true, resume)) return false;
        m_out.brokeWord = true;
        m_marks.push_back({0, kNone});
        part = cut;
        while (m_pieces[partPiece].end <= starts[part]) ++partPiece;
        limit = m_options.width;
        used = 0.f;
        for (size_t c = part; c < k; ++c) used += widths[c];
        continue;
      }
      used += widths[k];
      ++k;
    }
    AddRange(partPiece, starts[part], stop);
    m_ink = m_pending + used;
    m_pending = wordSpace;
    m_hasInk = true;
    for (uint32_t p = inkEnd; p < end; ++p) AddWhole(p);
    return true;
  }

  TextMeasure& m_measure;
  const TextAnalysis& m_analysis;
  const std::vector<TextPiece>& m_pieces;
  const TextLinesOptions& m_options;
  const TextParagraph* m_paragraph = nullptr;
  TextLines m_out;
  TextLineLayout m_line;
  std::vector<Mark> m_marks;
  bool m_hasInk = false;
  float m_ink = 0.f;      // estimated width of the line up to the end of its last word
  float m_pending = 0.f;  // spaces after it, dropped if the line wraps there
  float m_top = 0.f;
  std::vector<TextShapedRun> m_runs;
  std::vector<TextSlice> m_scratch;
};

}  // namespace

TextMeasure::TextMeasure(const TextAnalysis& analysis, const Sprites& sprites, int baseSize)
    : m_analysis(analysis),
      m_sprites(sprites),
      m_baseSize(std::clamp(baseSize, 1, kMaxFontSize)),
      m_widths(analysis.pieces.size(), -1.f) {}

int TextMeasure::SizeOfSpan(uint32_t span) const {
  if (span < m_analysis.spans.size() && m_analysis.spans[span].size)
    return std::clamp(*m_analysis.spans[span].size, 1, kMaxFontSize);
  return m_baseSize;
}

int TextMeasure::SizeOf(const TextPiece& piece) const { return SizeOfSpan(piece.span); }

RunStyle TextMeasure::StyleOf(const TextPiece& piece, uint8_t level) const {
  RunStyle style;
  style.size = SizeOf(piece);
  style.syntheticStyle = piece.syntheticStyle;
  style.direction = (level & 1) ? TextDirection::RightToLeft : TextDirection::LeftToRight;
  style.script = piece.script;
  return style;
}

const Sprite* TextMeasure::SpriteOf(const TextPiece& piece) const {
  if (piece.kind != TextPiece::Kind::Sprite || piece.span >= m_analysis.spans.size()) return nullptr;
  auto it = m_sprites.find(m_analysis.spans[piece.span].sprite);
  return it == m_sprites.end() ? nullptr : it->second.get();
}

FontMetrics TextMeasure::LineMetrics(int size) {
  auto it = m_metrics.find(size);
  if (it != m_metrics.end()) return it->second;
  const FontMetrics metrics = m_analysis.font ? m_analysis.font->LineMetrics(size) : FontMetrics{};
  m_metrics.emplace(size, metrics);
  return metrics;
}

float TextMeasure::PieceWidth(uint32_t index) {
  float& width = m_widths[index];
  if (width >= 0.f) return width;
  const TextPiece& piece = m_analysis.pieces[index];
  if (piece.kind == TextPiece::Kind::Sprite) {
    const Sprite* sprite = SpriteOf(piece);
    const float height = static_cast<float>(LineMetrics(SizeOf(piece)).height);
    const Rect rect = sprite ? sprite->rect() : Rect{};
    width = rect.height > 0.f ? height * rect.width / rect.height : 0.f;
  } else {
    width = piece.face ? static_cast<float>(piece.face->MeasureWidth(piece.utf8, StyleOf(piece, piece.level))) : 0.f;
  }
  return width;
}

float TextMeasure::PieceWidthAbove(uint32_t index, float limit) {
  constexpr uint32_t kPrefix = 256;
  const TextPiece& piece = m_analysis.pieces[index];
  if (m_widths[index] >= 0.f || piece.end - piece.begin <= 2 * kPrefix) return PieceWidth(index);
  // Shaping across the cut may narrow the prefix's last glyph a little (a ligature, a
  // kerning pair); an em of margin covers it.
  const float prefix = Width(index, piece.begin, piece.begin + kPrefix);
  return prefix > limit + static_cast<float>(SizeOf(piece)) ? prefix : PieceWidth(index);
}

float TextMeasure::Width(uint32_t index, uint32_t begin, uint32_t end) {
  const TextPiece& piece = m_analysis.pieces[index];
  if ((begin <= piece.begin && end >= piece.end) || piece.kind == TextPiece::Kind::Sprite) return PieceWidth(index);
  if (piece.face == nullptr || begin >= end) return 0.f;
  if (end == begin + 1) {
    const uint64_t key = static_cast<uint64_t>(index) * 0x110000u + m_analysis.text[begin];
    auto it = m_characters.find(key);
    if (it != m_characters.end()) return it->second;
    std::string utf8;
    TextUnicode::Append(utf8, m_analysis.text[begin]);
    const float width = static_cast<float>(piece.face->MeasureWidth(utf8, StyleOf(piece, piece.level)));
    m_characters.emplace(key, width);
    return width;
  }
  const std::string utf8 = TextUnicode::Encode(std::u32string_view(m_analysis.text).substr(begin, end - begin));
  return static_cast<float>(piece.face->MeasureWidth(utf8, StyleOf(piece, piece.level)));
}

TextLines BreakTextLines(TextMeasure& measure, const TextLinesOptions& options) {
  return Breaker(measure, options).Run();
}

}  // namespace engine
