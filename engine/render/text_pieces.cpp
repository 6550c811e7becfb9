/*
 * Splits styled spans into pieces in two passes over the same characters. The first pass settles
 * each paragraph's direction; the second picks a face, script and break opportunity per character
 * and either grows the last piece or starts a new one. Both passes count newlines alike, because
 * the paragraph number indexes the list of directions. Widths come last, once no later letter can
 * change a piece's script.
 */
#include "engine/render/text_pieces.h"

#include "engine/render/sprite.h"
#include "engine/render/text_unicode.h"

namespace engine {

namespace {

using namespace TextUnicode;

bool IsDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9); }

bool IsRightToLeftScript(const std::string& script) { return script == "Arab" || script == "Hebr"; }

// The first strong character of each paragraph decides its direction.
std::vector<bool> ParagraphDirections(const std::vector<TextSpan>& spans) {
  // Ends with one entry more than there are newlines: "a\nb" gives two, and no spans at all gives
  // one. A paragraph without a strong character counts as left-to-right.
  std::vector<bool> directions;
  bool decided = false;
  bool rtl = false;
  for (const TextSpan& span : spans) {
    for (char32_t c : Decode(span.text)) {
      if (c == U'\n') {
        directions.push_back(rtl);
        decided = false;
        rtl = false;
      } else if (!decided && IsStrong(c)) {
        decided = true;
        rtl = IsRightToLeft(c);
      }
    }
  }
  directions.push_back(rtl);
  return directions;
}

}  // namespace

float TextPieces::SpriteWidth(const Sprite& sprite, const Font& font, int size) {
  float height = static_cast<float>(font.LineMetrics(size).height);
  Rect rect = sprite.rect();
  // With a line height of 20, a 64x32 sprite is 20 * 64 / 32 = 40 wide. A sprite of zero height
  // takes no room instead of dividing by zero.
  return rect.height > 0.f ? height * rect.width / rect.height : 0.f;
}

float TextPieces::Measure(const TextPiece& piece, const Font& font) {
  switch (piece.kind) {
    case TextPiece::Kind::Text:
      return piece.face ? static_cast<float>(piece.face->MeasureWidth(Encode(piece.text), piece.style)) : 0.f;
    case TextPiece::Kind::Sprite:
      return piece.sprite ? SpriteWidth(*piece.sprite, font, piece.size) : 0.f;
    case TextPiece::Kind::Newline:
      return 0.f;
  }
  return 0.f;
}

std::vector<TextPiece> TextPieces::Make(const std::vector<TextSpan>& spans, const Font& font, int baseSize,
                                        FontStyle baseStyle, Color baseColor, const Sprites& sprites) {
  std::vector<TextPiece> pieces;
  std::vector<bool> directions = ParagraphDirections(spans);
  size_t paragraph = 0;

  char32_t previous = 0;  // 0 at the start of a paragraph
  Font::Choice previousChoice;
  FontStyle previousStyle = FontStyle::Normal;
  std::string script;

  for (const TextSpan& span : spans) {
    int size = span.size.value_or(baseSize);
    // A span can add bold or italic to the base style but cannot take them away.
    FontStyle style = MakeFontStyle(span.bold || HasBold(baseStyle), span.italic || HasItalic(baseStyle));
    Color color = baseColor;
    // The base alpha scales the span's own, so fading the whole text to 0.5 turns a span alpha of
    // 0.5 into 0.25.
    if (span.color) color = Color(span.color->r, span.color->g, span.color->b, span.color->a * baseColor.a);

    if (!span.sprite.empty()) {
      TextPiece piece;
      piece.kind = TextPiece::Kind::Sprite;
      auto it = sprites.find(span.sprite);
      if (it != sprites.end()) piece.sprite = it->second;
      piece.size = size;
      piece.color = Color(1.f, 1.f, 1.f, baseColor.a);
      piece.breakBefore = previous != 0 && IsBreakingSpace(previous);
      piece.rightToLeftParagraph = directions[paragraph];
      if (piece.sprite) pieces.push_back(std::move(piece));
      // The object replacement character stands in for the sprite: text after it is no longer at a
      // paragraph start, and an ideograph next to it gains no break opportunity.
      previous = U'\uFFFC';
      previousChoice = {};
      continue;
    }

    for (char32_t c : Decode(span.text)) {
      if (c == U'\r') continue;
      if (c == U'\n') {
        TextPiece piece;
        piece.kind = TextPiece::Kind::Newline;
        piece.size = size;
        // The newline belongs to the paragraph it ends, so its direction is read before the
        // counter moves on.
        piece.rightToLeftParagraph = directions[paragraph];
        pieces.push_back(std::move(piece));
        ++paragraph;
        previous = 0;
        previousChoice = {};
        script.clear();
        continue;
      }
      if (c == U'\t') c = U' ';

      Font::Choice choice;
      // A space between letters of a fallback face stays in that face, provided the style is
      // unchanged and the face has the glyph.
      if ((IsNeutral(c) || IsCombining(c)) && previousChoice.face && previousStyle == style &&
          previousChoice.face->HasGlyph(c))
        choice = previousChoice;
      else
        choice = font.FaceFor(c, style);
      if (choice.face == nullptr) continue;  // no font has it: it draws nothing

      if (IsStrong(c)) {
        std::string own = ScriptOf(c);
        // Numbers and marks that open a paragraph join the left-to-right run after them.
        if (script.empty() && !own.empty() && !IsRightToLeftScript(own)) {
          // For "(ab" the bracket is first stored with an empty script. When "a" arrives it
          // becomes "Latn", so its style equals that of "a" and all three characters share one
          // piece. The walk back stops at a sprite, a newline or a piece that already has a
          // script.
          for (size_t k = pieces.size(); k-- > 0 && pieces[k].kind == TextPiece::Kind::Text && pieces[k].style.script.empty();)
            pieces[k].style.script = own;
        }
        script = std::move(own);
      } else if (IsDigit(c) && IsRightToLeftScript(script)) {
        // Neutral characters after the number keep this script too, until the next strong letter
        // replaces it.
        script = "Zyyy";  // numbers read left to right inside right-to-left text
      }
      RunStyle runStyle;
      runStyle.size = size;
      runStyle.syntheticStyle = choice.syntheticStyle;
      runStyle.script = script;
      runStyle.direction = IsRightToLeftScript(script) ? TextDirection::RightToLeft : TextDirection::LeftToRight;

      bool space = IsBreakingSpace(c);
      bool breakBefore = false;
      // Spaces stay with the text before them, so in "a b" the break falls before "b", not before
      // the space.
      if (previous != 0 && !space && !IsCombining(c)) {
        bool opportunity = IsBreakingSpace(previous) ||
                           ((IsCjkBreakable(previous) || IsCjkBreakable(c)) && previous != U'\uFFFC');
        breakBefore = opportunity && !IsNoBreakBefore(c);
      }

      TextPiece* last = pieces.empty() ? nullptr : &pieces.back();
      bool extend = last && previous != 0 && !breakBefore && last->kind == TextPiece::Kind::Text &&
                    last->face == choice.face && last->style == runStyle && last->color == color &&
                    last->space == space;
      if (extend) {
        last->text.push_back(c);
      } else {
        TextPiece piece;
        piece.text.push_back(c);
        piece.face = choice.face;
        piece.style = std::move(runStyle);
        piece.color = color;
        piece.size = size;
        piece.space = space;
        piece.breakBefore = breakBefore;
        piece.rightToLeftParagraph = directions[paragraph];
        pieces.push_back(std::move(piece));
      }
      previous = c;
      previousChoice = choice;
      previousStyle = style;
    }
  }
  // Measuring takes the style, script included, and the backward walk above may still rewrite the
  // script of earlier pieces.
  for (TextPiece& piece : pieces) piece.width = Measure(piece, font);
  return pieces;
}

}  // namespace engine
