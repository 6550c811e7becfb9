/*
 * Breaks text into lines that fit a box, orders and places the runs of each line, and turns them
 * into textured quads. Prepare() gathers the font, spans and inline sprites once; PiecesAt() makes
 * measured pieces for one font size; BreakLines() groups them into lines, and ShapeLine() then
 * sets each line's runs, width and height. Best fit repeats the last two stages for each size it
 * tries, while Build() goes on to truncation, alignment and rendering. Pieces stay in logical
 * order and runs are in visual order, so a line's text is read from the former and its quads from
 * the latter.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/render/font_library.h"
#include "engine/render/rich_text.h"
#include "engine/render/sprite.h"
#include "engine/render/text_pieces.h"
#include "engine/render/text_unicode.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Rounding in measured widths must not wrap a text that was sized to fit exactly.
constexpr float kSlack = 0.5f;

struct Run {
  TextPiece piece;  // the line's pieces of one run, merged
  float x = 0.f;
  float width = 0.f;
};

struct Line {
  std::vector<TextPiece> pieces;  // logical order, spaces at a wrap dropped
  std::vector<Run> runs;          // visual order, placed from x = 0
  int emptySize = 0;              // the size that sets the height of a line with no pieces
  float width = 0.f;
  float ascent = 0.f;
  float descent = 0.f;
  float top = 0.f;  // from the first line's top, before alignment
  float height() const { return ascent + descent; }
};

// The result of one breaking pass. brokeWord is set only when a word was really split over lines,
// which best fit treats as not fitting.
struct Lines {
  std::vector<Line> lines;
  bool brokeWord = false;
  float maxWidth = 0.f;
  float height = 0.f;
};

// The smallest unit a broken word can be cut into. The piece index leads back to the style it came
// from, and the text is empty for anything that is not text.
struct Cluster {
  size_t piece;
  std::u32string text;
  float width = 0.f;
};

// A word too wide for the box, cut between clusters into pieces per line; the first part
// has `firstWidth` of room, the others `width`.
std::vector<std::vector<TextPiece>> SplitWord(const std::vector<TextPiece>& word, const Font& font, float firstWidth,
                                              float width) {
  std::vector<Cluster> clusters;
  for (size_t p = 0; p < word.size(); ++p) {
    const TextPiece& piece = word[p];
    if (piece.kind != TextPiece::Kind::Text) {
      clusters.push_back({p, {}, piece.width});
      continue;
    }
    for (size_t k = 0; k < piece.text.size(); ++k) {
      char32_t c = piece.text[k];
      // The k > 0 test means a cluster never reaches across two pieces, so each one has a single
      // style to be measured with.
      if (k > 0 && TextUnicode::ClusterContinues(piece.text[k - 1], c))
        clusters.back().text.push_back(c);
      else
        clusters.push_back({p, std::u32string(1, c), 0.f});
    }
  }
  for (Cluster& cluster : clusters) {
    if (word[cluster.piece].kind != TextPiece::Kind::Text) continue;
    TextPiece probe = word[cluster.piece];
    probe.text = cluster.text;
    cluster.width = TextPieces::Measure(probe, font);
  }

  std::vector<std::vector<Cluster>> lines(1);
  float used = 0.f;
  for (Cluster& cluster : clusters) {
    float room = lines.size() == 1 ? firstWidth : width;
    // An empty line accepts any cluster, even one wider than the room, so every line makes
    // progress. With room 100 and clusters of 40, two fit and the third (120) starts a new line.
    if (!lines.back().empty() && used + cluster.width > room + kSlack) {
      lines.emplace_back();
      used = 0.f;
    }
    used += cluster.width;
    lines.back().push_back(std::move(cluster));
  }

  std::vector<std::vector<TextPiece>> out;
  for (auto& line : lines) {
    std::vector<TextPiece> pieces;
    size_t source = SIZE_MAX;
    for (Cluster& cluster : line) {
      // Clusters from one text piece are joined again under a copy of that piece, which carries
      // over its style; anything that is not text gets its own piece.
      if (cluster.piece != source || word[cluster.piece].kind != TextPiece::Kind::Text) {
        pieces.push_back(word[cluster.piece]);
        pieces.back().text.clear();
        source = cluster.piece;
      }
      pieces.back().text += cluster.text;
    }
    // The joined text is measured afresh, since shaped text need not equal the sum of its
    // clusters.
    for (TextPiece& piece : pieces) piece.width = TextPieces::Measure(piece, font);
    out.push_back(std::move(pieces));
  }
  return out;
}

enum BidiClass { L, R, N };

// One strong right-to-left character decides the class at once, even after left-to-right ones.
// Digits count as left-to-right, so "12" is L, while spaces, punctuation and sprites stay N.
BidiClass ClassOf(const TextPiece& piece) {
  if (piece.kind != TextPiece::Kind::Text) return N;
  BidiClass found = N;
  for (char32_t c : piece.text) {
    if (TextUnicode::IsStrong(c) && TextUnicode::IsRightToLeft(c)) return R;
    if (TextUnicode::IsStrong(c) || (c >= U'0' && c <= U'9')) found = L;
  }
  return found;
}

bool OnlySpaces(const std::u32string& text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return TextUnicode::IsBreakingSpace(c); });
}

// A simplified bidi reordering of a line's runs: each run is right-to-left, left-to-right
// or neutral; neutrals between two runs of one direction take it, others the paragraph's;
// then runs are reversed level by level as the Unicode algorithm's rule L2 does.
void OrderRuns(std::vector<Run>& runs, bool rightToLeftParagraph) {
  std::vector<BidiClass> classes;
  bool anyRtl = rightToLeftParagraph;
  for (const Run& run : runs) {
    classes.push_back(ClassOf(run.piece));
    anyRtl = anyRtl || classes.back() == R;
  }
  // With no right-to-left run in a left-to-right paragraph every level would be 0, and the order
  // would not change.
  if (!anyRtl) return;
  BidiClass base = rightToLeftParagraph ? R : L;
  std::vector<int> levels(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    BidiClass c = classes[i];
    if (c == N) {
      BidiClass before = base, after = base;
      for (size_t k = i; k-- > 0;)
        if (classes[k] != N) {
          before = classes[k];
          break;
        }
      for (size_t k = i + 1; k < runs.size(); ++k)
        if (classes[k] != N) {
          after = classes[k];
          break;
        }
      c = before == after ? before : base;
    }
    // Odd levels read right to left. In a left-to-right paragraph L is 0 and R is 1; in a
    // right-to-left one R is 1 and L is 2, so left-to-right runs are turned twice and keep their
    // order among themselves.
    levels[i] = base == L ? (c == R ? 1 : 0) : (c == R ? 1 : 2);
  }
  // The runs must not be empty here, as the result is dereferenced; ShapeLine() calls this only
  // for lines that have pieces.
  int highest = *std::max_element(levels.begin(), levels.end());
  // Goes from the deepest level outwards. Runs A, 12, B in a right-to-left paragraph have levels
  // 1, 2, 1: the first pass turns 12 alone, the second turns all three into B, 12, A.
  for (int level = highest; level >= 1; --level) {
    size_t i = 0;
    while (i < runs.size()) {
      if (levels[i] < level) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < runs.size() && levels[end] >= level) ++end;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(end));
      // Levels move together with their runs, otherwise the next pass would test the wrong ones.
      std::reverse(levels.begin() + static_cast<std::ptrdiff_t>(i), levels.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
}

// Adjacent pieces that draw as one run, measured as a whole: a shaped run is not quite the
// sum of its pieces (advances are fractional until the run is rounded).
std::vector<Run> MergeRuns(const std::vector<TextPiece>& pieces, const Font& font) {
  std::vector<Run> runs;
  for (const TextPiece& piece : pieces) {
    if (!runs.empty() && runs.back().piece.SameRun(piece))
      runs.back().piece.text += piece.text;
    else
      runs.push_back({piece, 0.f, piece.width});
  }
  for (Run& run : runs)
    if (run.piece.kind == TextPiece::Kind::Text) run.width = TextPieces::Measure(run.piece, font);
  return runs;
}

// Takes a copy so that it can drop trailing spaces without touching the line; those spaces vanish
// if the line wraps and must not make it count as too wide.
float TrimmedWidth(std::vector<TextPiece> pieces, const Font& font) {
  while (!pieces.empty() && pieces.back().space) pieces.pop_back();
  float width = 0.f;
  for (const Run& run : MergeRuns(pieces, font)) width += run.width;
  return width;
}

// Ascent and descent are maximised separately because all sizes on a line share one baseline: 12 +
// 4 beside 20 + 3 gives a height of 24. Must run after breaking is done, since runs and width
// depend on the final pieces.
void ShapeLine(Line& line, const Font& font, int baseSize) {
  for (const TextPiece& piece : line.pieces) {
    FontMetrics metrics = font.LineMetrics(piece.size);
    line.ascent = std::max(line.ascent, static_cast<float>(metrics.ascent));
    line.descent = std::max(line.descent, static_cast<float>(metrics.descent));
  }
  if (line.pieces.empty()) {
    FontMetrics metrics = font.LineMetrics(line.emptySize > 0 ? line.emptySize : baseSize);
    line.ascent = static_cast<float>(metrics.ascent);
    line.descent = static_cast<float>(metrics.descent);
  }
  line.runs = MergeRuns(line.pieces, font);
  if (!line.pieces.empty()) OrderRuns(line.runs, line.pieces.front().rightToLeftParagraph);
  float x = 0.f;
  for (Run& run : line.runs) {
    run.x = x;
    x += run.width;
  }
  line.width = x;
}

// Greedy line breaking on the sum of piece widths, checked against the line's shaped width
// when the line ends: a line that came out too wide gives its last words back.
Lines BreakLines(const std::vector<TextPiece>& pieces, const Font& font, bool wrap, float width, float lineSpacing,
                 int baseSize) {
  constexpr size_t kNone = SIZE_MAX;
  struct WordMark {
    size_t linePosition;  // where the word starts in line.pieces
    size_t source;        // where it starts in `pieces`; kNone for parts of a broken word
  };
  Lines out;
  Line line;
  std::vector<WordMark> marks;
  bool hasInk = false;
  float ink = 0.f;      // estimated width of the line up to the end of its last word
  float pending = 0.f;  // spaces after it, dropped if the line ends there

  // Ends the line; answers where to go on from when words were given back, else kNone.
  // Spaces where a line wraps are dropped; spaces before a line break or the end stay (a
  // caret after them needs their width).
  auto finish = [&](int emptySize, bool wrapped) {
    size_t resume = kNone;
    // Removes whole words from the end until the shaped line fits. At least one mark stays so that
    // the line consumes something, and parts of a broken word are not given back because they have
    // no position in the input to resume from.
    while (wrap && marks.size() >= 2 && marks.back().source != kNone && TrimmedWidth(line.pieces, font) > width + kSlack) {
      resume = marks.back().source;
      line.pieces.resize(marks.back().linePosition);
      marks.pop_back();
    }
    // Giving words back turns an ending at a newline or at the end of the text into a wrap, so its
    // trailing spaces go too.
    if (wrapped || resume != kNone)
      while (!line.pieces.empty() && line.pieces.back().space) line.pieces.pop_back();
    line.emptySize = emptySize;
    out.lines.push_back(std::move(line));
    line = Line{};
    marks.clear();
    hasInk = false;
    ink = pending = 0.f;
    return resume;
  };
  auto begin = [&](size_t index) { return pieces.begin() + static_cast<std::ptrdiff_t>(index); };

  int lastSize = baseSize;
  size_t i = 0;
  while (true) {
    // Text ending in a newline reaches this point with an empty line, which is still added: "a\n"
    // makes two lines, the second as high as the newline's size. Empty text makes none.
    if (i >= pieces.size()) {
      if (pieces.empty()) break;
      size_t resume = finish(lastSize, false);
      if (resume == kNone) break;
      i = resume;
      continue;
    }
    lastSize = pieces[i].size;
    if (pieces[i].kind == TextPiece::Kind::Newline) {
      // The newline is passed only if no words were given back; otherwise they are laid out first
      // and the same newline is met again.
      size_t resume = finish(pieces[i].size, false);
      i = resume == kNone ? i + 1 : resume;
      continue;
    }
    // A word runs up to the next allowed break or newline and includes the spaces after it. These
    // are then split off, as they count only if more ink follows on the line.
    size_t end = i + 1;
    while (end < pieces.size() && pieces[end].kind != TextPiece::Kind::Newline && !pieces[end].breakBefore) ++end;
    size_t inkEnd = end;
    float wordSpace = 0.f;
    while (inkEnd > i && pieces[inkEnd - 1].space) wordSpace += pieces[--inkEnd].width;
    float wordInk = 0.f;
    for (size_t k = i; k < inkEnd; ++k) wordInk += pieces[k].width;
    bool wordHasInk = inkEnd > i;

    // With width 100, ink 60, pending spaces 5 and a word of 40, the sum 105 exceeds 100.5 and the
    // line ends. The word then falls through to be placed on the new line, unless earlier words
    // were given back and must go first.
    if (wrap && hasInk && wordHasInk && ink + pending + wordInk > width + kSlack) {
      size_t resume = finish(0, true);
      if (resume != kNone) {
        i = resume;
        continue;
      }
    }
    // Reached only when the line has no ink yet, so moving the word down would gain nothing and it
    // has to be split. Leading spaces already on the line reduce the room of the first part.
    if (wrap && !hasInk && wordHasInk && pending + wordInk > width + kSlack) {
      auto parts = SplitWord(std::vector<TextPiece>(begin(i), begin(inkEnd)), font, width - pending, width);
      if (parts.size() > 1) out.brokeWord = true;
      for (size_t p = 0; p < parts.size(); ++p) {
        marks.push_back({line.pieces.size(), kNone});
        float partWidth = 0.f;
        for (TextPiece& piece : parts[p]) {
          partWidth += piece.width;
          line.pieces.push_back(std::move(piece));
        }
        if (p + 1 < parts.size()) {
          finish(0, true);
        } else {
          // Only the last part leaves its line open for following words. After an earlier part
          // ended its line, pending is 0; with a single part it still holds the leading spaces.
          ink = pending + partWidth;
          pending = wordSpace;
          hasInk = true;
        }
      }
      line.pieces.insert(line.pieces.end(), begin(inkEnd), begin(end));
      i = end;
      continue;
    }

    marks.push_back({line.pieces.size(), i});
    line.pieces.insert(line.pieces.end(), begin(i), begin(end));
    if (wordHasInk) {
      ink += pending + wordInk;
      pending = wordSpace;
      hasInk = true;
    } else {
      // A word of only spaces leaves hasInk as it is, so spaces alone never cause a wrap.
      pending += wordSpace;
    }
    i = end;
  }

  float top = 0.f;
  for (Line& shaped : out.lines) {
    ShapeLine(shaped, font, baseSize);
    shaped.top = top;
    out.maxWidth = std::max(out.maxWidth, shaped.width);
    // Spacing stretches the distance between lines but adds nothing below the last: three lines of
    // height 20 at spacing 1.5 have tops 0, 30 and 60 and a total height of 80.
    out.height = top + shaped.height();
    top += shaped.height() * lineSpacing;
  }
  return out;
}

// The share of the free width that goes to the left of a line; AnchorY() does the same for the
// height above the text.
float AnchorX(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1.f;
    default: return 0.f;
  }
}

float AnchorY(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1.f;
    default: return 0.f;
  }
}

// Everything a layout needs that does not depend on the font size.
struct Prepared {
  std::shared_ptr<Font> font;
  std::vector<TextSpan> spans;
  TextPieces::Sprites sprites;
};

Prepared Prepare(std::string_view text, const TextSettings& settings, bool warn) {
  Prepared prepared;
  prepared.font = settings.font ? settings.font : FontLibrary::Default();
  prepared.spans = RichText::Spans(text, settings.richText);
  for (const TextSpan& span : prepared.spans) {
    // Each name is resolved once. A failed lookup is stored as null too, so a missing sprite used
    // ten times is asked for, and warned about, only once.
    if (span.sprite.empty() || prepared.sprites.count(span.sprite)) continue;
    std::shared_ptr<Sprite> sprite = settings.spriteResolver ? settings.spriteResolver(span.sprite) : nullptr;
    if (warn && (sprite == nullptr || sprite->texture() == nullptr))
      Debug::LogWarning("Text: no sprite named \"" + span.sprite + "\" for an inline <sprite> tag");
    prepared.sprites.emplace(span.sprite, sprite && sprite->texture() ? sprite : nullptr);
  }
  return prepared;
}

std::vector<TextPiece> PiecesAt(const Prepared& prepared, const TextSettings& settings, int size) {
  return TextPieces::Make(prepared.spans, *prepared.font, size, settings.fontStyle, settings.color, prepared.sprites);
}

bool WrapOn(const TextSettings& settings) {
  return settings.horizontalOverflow == HorizontalWrapMode::Wrap && settings.width > 0.f;
}

// Binary search, which relies on a text that fits at one size also fitting at smaller ones. For 10
// to 40 it tries 40, then 24, then 32 if 24 fits. A maximum below the minimum is raised to it.
int BestFitSize(const Prepared& prepared, const TextSettings& settings) {
  int low = std::max(1, settings.bestFitMinSize);
  int high = std::max(low, settings.bestFitMaxSize);
  bool wrap = WrapOn(settings);
  auto fits = [&](int size) {
    Lines lines = BreakLines(PiecesAt(prepared, settings, size), *prepared.font, wrap, settings.width,
                             settings.lineSpacing, size);
    return !lines.brokeWord && lines.maxWidth <= settings.width + kSlack && lines.height <= settings.height + kSlack;
  };
  if (fits(high)) return high;
  // Largest fitting size in [low, high): `low` stands in when nothing fits.
  int best = low;
  int lo = low, hi = high - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (fits(mid)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

// The floor of 1 avoids dividing by zero. A 64x64 rectangle at (64, 0) in a 256x128 texture gives
// (0.25, 0, 0.25, 0.5).
Rect SpriteUv(const Sprite& sprite) {
  const Texture2D& texture = *sprite.texture();
  float w = static_cast<float>(std::max(1, texture.width()));
  float h = static_cast<float>(std::max(1, texture.height()));
  Rect r = sprite.rect();
  return {r.x / w, r.y / h, r.width / w, r.height / h};
}

}  // namespace

TextMesh TextLayout::Build(std::string_view text, const TextSettings& settings) {
  TextMesh mesh;
  Prepared prepared = Prepare(text, settings, true);
  const Font& font = *prepared.font;
  int size = settings.bestFit ? BestFitSize(prepared, settings) : std::max(1, settings.fontSize);
  mesh.fontSizeUsed = size;

  bool wrap = WrapOn(settings);
  std::vector<TextPiece> pieces = PiecesAt(prepared, settings, size);
  Lines lines = BreakLines(pieces, font, wrap, settings.width, settings.lineSpacing, size);
  // Taken before truncation, so the preferred height covers lines that are dropped below.
  mesh.preferredHeight = lines.height;
  mesh.preferredWidth =
      wrap ? BreakLines(pieces, font, false, 0.f, settings.lineSpacing, size).maxWidth : lines.maxWidth;

  size_t kept = lines.lines.size();
  if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
    // The first line always stays: a box a little too low for a tall script (Arabic lines
    // are twice the font size) shows its text overflowing rather than nothing at all.
    kept = std::min<size_t>(1, lines.lines.size());
    while (kept < lines.lines.size() &&
           lines.lines[kept].top + lines.lines[kept].height() <= settings.height + kSlack)
      ++kept;
  }
  mesh.truncated = kept < lines.lines.size();
  if (kept == 0) return mesh;

  const Line& last = lines.lines[kept - 1];
  float contentHeight = last.top + last.height();
  // Only the kept lines are aligned. In a height of 100, content of 40 in the middle starts at 30;
  // content of 120 at the bottom starts at -20 and overflows upwards.
  float offsetY = std::round((settings.height - contentHeight) * AnchorY(settings.alignment));
  float anchorX = AnchorX(settings.alignment);

  for (size_t k = 0; k < kept; ++k) {
    const Line& line = lines.lines[k];
    TextLine out;
    out.top = offsetY + std::round(line.top);
    out.height = line.height();
    out.baseline = out.top + line.ascent;
    out.x = std::round((settings.width - line.width) * anchorX);
    out.width = line.width;
    for (const TextPiece& piece : line.pieces) {
      if (piece.kind == TextPiece::Kind::Text) out.text += TextUnicode::Encode(piece.text);
      if (piece.kind == TextPiece::Kind::Sprite) TextUnicode::Append(out.text, U'\uFFFC');
    }
    mesh.lines.push_back(out);

    for (const Run& run : line.runs) {
      float x = out.x + std::round(run.x);
      const TextPiece& piece = run.piece;
      if (piece.kind == TextPiece::Kind::Sprite) {
        FontMetrics metrics = font.LineMetrics(piece.size);
        TextQuad quad;
        quad.texture = piece.sprite->texture();
        quad.rect = {x, out.baseline - static_cast<float>(metrics.ascent), run.width, static_cast<float>(metrics.height)};
        quad.uv = SpriteUv(*piece.sprite);
        quad.color = piece.color;
        quad.sprite = true;
        mesh.quads.push_back(std::move(quad));
        continue;
      }
      // Runs of only spaces need no quad, yet they still took up width when the run positions were
      // set.
      if (piece.kind != TextPiece::Kind::Text || piece.face == nullptr || OnlySpaces(piece.text)) continue;
      RenderedRun rendered = piece.face->RenderRun(TextUnicode::Encode(piece.text), piece.style);
      if (!rendered.texture) continue;
      TextQuad quad;
      quad.texture = rendered.texture;
      // The quad has the size of the rendered texture, not the run's advance width, and is raised
      // so both baselines meet: a line baseline of 30 and a run baseline of 18 put its top at 12.
      quad.rect = {x, out.baseline - static_cast<float>(rendered.baseline), static_cast<float>(rendered.texture->width()),
                   static_cast<float>(rendered.texture->height())};
      quad.uv = {0.f, 0.f, 1.f, 1.f};
      quad.color = piece.color;
      mesh.quads.push_back(std::move(quad));
    }
  }
  return mesh;
}

// The width comes from the unwrapped pass even when wrapping is on, so it tells how wide the box
// would have to be for no line to wrap; the height is that at the current width. Missing sprites
// are not warned about here, only in Build().
Vector2 TextLayout::PreferredSize(std::string_view text, const TextSettings& settings) {
  Prepared prepared = Prepare(text, settings, false);
  int size = std::max(1, settings.fontSize);
  std::vector<TextPiece> pieces = PiecesAt(prepared, settings, size);
  Lines unwrapped = BreakLines(pieces, *prepared.font, false, 0.f, settings.lineSpacing, size);
  if (!WrapOn(settings)) return {unwrapped.maxWidth, unwrapped.height};
  Lines wrapped = BreakLines(pieces, *prepared.font, true, settings.width, settings.lineSpacing, size);
  return {unwrapped.maxWidth, wrapped.height};
}

}  // namespace engine
