#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/render/font_library.h"
#include "engine/render/sprite.h"
#include "engine/render/text_analysis.h"
#include "engine/render/text_breaks.h"
#include "engine/render/text_lines.h"
#include "engine/render/text_unicode.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

constexpr int kMaxFontSize = 500;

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
  std::shared_ptr<const TextAnalysis> analysis;
  TextMeasure::Sprites sprites;
};

std::string LocaleOf(const TextSettings& settings, const Font& font) {
  if (!settings.language.empty()) return TextBreaks::LocaleFor(settings.language);
  if (!font.language().empty()) return TextBreaks::LocaleFor(font.language());
  return TextBreaks::LocaleFor(FontLibrary::language());
}

Prepared Prepare(std::string_view text, const TextSettings& settings, bool warn) {
  Prepared prepared;
  std::shared_ptr<const Font> font = settings.font ? settings.font : FontLibrary::Default();
  prepared.analysis =
      TextAnalysis::Of(text, font, LocaleOf(settings, *font), settings.richText, settings.fontStyle);
  for (const TextSpan& span : prepared.analysis->spans) {
    if (span.sprite.empty() || prepared.sprites.count(span.sprite)) continue;
    std::shared_ptr<Sprite> sprite = settings.spriteResolver ? settings.spriteResolver(span.sprite) : nullptr;
    if (warn && (sprite == nullptr || sprite->texture() == nullptr))
      Debug::LogWarning("Text: no sprite named \"" + span.sprite + "\" for an inline <sprite> tag");
    prepared.sprites.emplace(span.sprite, sprite && sprite->texture() ? sprite : nullptr);
  }
  return prepared;
}

bool WrapOn(const TextSettings& settings) {
  return settings.horizontalOverflow == HorizontalWrapMode::Wrap && settings.width > 0.f;
}

TextLinesOptions LinesOptions(const TextSettings& settings, bool wrap) {
  TextLinesOptions options;
  options.wrap = wrap;
  options.width = wrap ? settings.width : 0.f;
  options.lineSpacing = settings.lineSpacing;
  return options;
}

bool FitsAt(const Prepared& prepared, const TextSettings& settings, int size) {
  TextMeasure measure(*prepared.analysis, prepared.sprites, size);
  TextLinesOptions options = LinesOptions(settings, WrapOn(settings));
  options.width = settings.width;
  options.probe = true;
  options.height = settings.height;
  return BreakTextLines(measure, options).fits;
}

// The largest size in [low, high] at which the text fits; `none` when not even `low` does.
int LargestFit(const Prepared& prepared, const TextSettings& settings, int none) {
  const int low = std::clamp(settings.bestFitMinSize, 1, kMaxFontSize);
  const int high = std::clamp(settings.bestFitMaxSize, low, kMaxFontSize);
  auto fits = [&](int size) { return FitsAt(prepared, settings, size); };
  if (fits(high)) return high;
  int best = none;
  int lo = low, hi = high - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (fits(mid)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

// Best fit: `low` stands in when nothing fits.
int BestFitSize(const Prepared& prepared, const TextSettings& settings) {
  return LargestFit(prepared, settings, std::clamp(settings.bestFitMinSize, 1, kMaxFontSize));
}

Rect SpriteUv(const Sprite& sprite) {
  const Texture2D& texture = *sprite.texture();
  const float w = static_cast<float>(std::max(1, texture.width()));
  const float h = static_cast<float>(std::max(1, texture.height()));
  const Rect r = sprite.rect();
  return {r.x / w, r.y / h, r.width / w, r.height / h};
}

Color ColorOf(const TextSpan& span, Color base) {
  return span.color ? Color(span.color->r, span.color->g, span.color->b, span.color->a * base.a) : base;
}

bool OnlySpaces(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return TextUnicode::IsBreakingSpace(c); });
}

// The line's characters in logical order, U+FFFC for a sprite it draws.
std::string LineText(const TextLineLayout& line, TextMeasure& measure) {
  const TextAnalysis& analysis = measure.analysis();
  std::string text;
  for (const TextSlice& slice : line.slices) {
    const TextPiece& piece = analysis.pieces[slice.piece];
    if (piece.kind == TextPiece::Kind::Sprite) {
      if (measure.SpriteOf(piece) != nullptr) TextUnicode::Append(text, U'\uFFFC');
    } else if (piece.face != nullptr) {
      text += slice.whole(piece)
                  ? piece.utf8
                  : TextUnicode::Encode(std::u32string_view(analysis.text).substr(slice.begin, slice.end - slice.begin));
    }
  }
  return text;
}

void AddQuads(const TextLineLayout& line, const TextLine& out, TextMeasure& measure, Color base,
              std::vector<TextQuad>& quads) {
  const TextAnalysis& analysis = measure.analysis();
  for (const TextShapedRun& run : line.runs) {
    const float x = out.x + std::round(run.x);
    const TextPiece& piece = analysis.pieces[run.piece];
    if (piece.kind == TextPiece::Kind::Sprite) {
      const Sprite* sprite = measure.SpriteOf(piece);
      if (sprite == nullptr) continue;
      const FontMetrics metrics = measure.LineMetrics(measure.SizeOf(piece));
      TextQuad quad;
      quad.texture = sprite->texture();
      quad.rect = {x, out.baseline - static_cast<float>(metrics.ascent), run.width, static_cast<float>(metrics.height)};
      quad.uv = SpriteUv(*sprite);
      quad.color = Color(1.f, 1.f, 1.f, base.a);
      quad.sprite = true;
      quads.push_back(std::move(quad));
      continue;
    }
    if (piece.face == nullptr || OnlySpaces(std::u32string_view(analysis.text).substr(run.begin, run.end - run.begin)))
      continue;
    RenderedRun rendered = piece.face->RenderRun(run.utf8, measure.StyleOf(piece, run.level));
    if (!rendered.texture) continue;
    TextQuad quad;
    quad.texture = rendered.texture;
    quad.rect = {x, out.baseline - static_cast<float>(rendered.baseline), static_cast<float>(rendered.texture->width()),
                 static_cast<float>(rendered.texture->height())};
    quad.uv = {0.f, 0.f, 1.f, 1.f};
    quad.color = ColorOf(analysis.spans[piece.span], base);
    quads.push_back(std::move(quad));
  }
}

}  // namespace

TextMesh TextLayout::Build(std::string_view text, const TextSettings& settings) {
  TextMesh mesh;
  const Prepared prepared = Prepare(text, settings, true);
  const int size = settings.bestFit ? BestFitSize(prepared, settings) : std::clamp(settings.fontSize, 1, kMaxFontSize);
  mesh.fontSizeUsed = size;

  const bool wrap = WrapOn(settings);
  TextMeasure measure(*prepared.analysis, prepared.sprites, size);
  const TextLines lines = BreakTextLines(measure, LinesOptions(settings, wrap));
  mesh.preferredHeight = lines.height;
  mesh.preferredWidth = wrap ? BreakTextLines(measure, LinesOptions(settings, false)).maxWidth : lines.maxWidth;

  size_t kept = lines.lines.size();
  if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
    // The first line always stays: a box a little too low for it shows its text
    // overflowing rather than nothing at all.
    kept = std::min<size_t>(1, lines.lines.size());
    while (kept < lines.lines.size() &&
           lines.lines[kept].top + lines.lines[kept].height() <= settings.height + kTextSlack)
      ++kept;
  }
  mesh.truncated = kept < lines.lines.size();
  if (kept == 0) return mesh;

  const TextLineLayout& last = lines.lines[kept - 1];
  const float contentHeight = last.top + last.height();
  const float offsetY = std::round((settings.height - contentHeight) * AnchorY(settings.alignment));
  const float anchorX = AnchorX(settings.alignment);
  for (size_t k = 0; k < kept; ++k) {
    const TextLineLayout& line = lines.lines[k];
    TextLine out;
    out.top = offsetY + std::round(line.top);
    out.height = line.height();
    out.baseline = out.top + line.ascent;
    out.x = std::round((settings.width - line.width) * anchorX);
    out.width = line.width;
    out.text = LineText(line, measure);
    AddQuads(line, out, measure, settings.color, mesh.quads);
    mesh.lines.push_back(std::move(out));
  }
  return mesh;
}

Vector2 TextLayout::PreferredSize(std::string_view text, const TextSettings& settings) {
  const Prepared prepared = Prepare(text, settings, false);
  TextMeasure measure(*prepared.analysis, prepared.sprites, std::clamp(settings.fontSize, 1, kMaxFontSize));
  const TextLines unwrapped = BreakTextLines(measure, LinesOptions(settings, false));
  if (!WrapOn(settings)) return {unwrapped.maxWidth, unwrapped.height};
  const TextLines wrapped = BreakTextLines(measure, LinesOptions(settings, true));
  return {unwrapped.maxWidth, wrapped.height};
}

int TextLayout::LargestFittingSize(std::string_view text, const TextSettings& settings) {
  if (text.empty()) return std::clamp(settings.bestFitMaxSize, 1, kMaxFontSize);
  return LargestFit(Prepare(text, settings, false), settings, 0);
}

}  // namespace engine
