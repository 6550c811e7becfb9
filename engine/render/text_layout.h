#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"

namespace engine {

class Sprite;
class Texture2D;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// Finds the sprite of a <sprite name="..."> tag; null when there is none (the tag then
// takes no room and a warning names it).
using SpriteResolver = std::function<std::shared_ptr<Sprite>(const std::string& name)>;

// How to lay a text out in a box. Sizes and lengths are pixels.
struct TextSettings {
  std::shared_ptr<Font> font;  // null: FontLibrary::Default()
  // The language whose line-breaking rules apply ("Thai", "Korean"; see
  // TextBreaks::LocaleFor). Empty: the font's language (FontLibrary's chains have one), else
  // the font library's current language.
  std::string language;
  int fontSize = 14;  // 1..500
  FontStyle fontStyle = FontStyle::Normal;  // applies to the whole text, under the tags
  Color color = Color::white();
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Best fit: the largest size in [minSize, maxSize] at which the text fits the box
  // (no line wider than the box, no word broken, all lines within the height); minSize
  // when none does. fontSize is ignored then.
  bool bestFit = false;
  int bestFitMinSize = 10;
  int bestFitMaxSize = 40;
  float lineSpacing = 1.f;  // multiplies the distance from one line to the next
  float width = 0.f;        // the box; a width of 0 never wraps
  float height = 0.f;
  SpriteResolver spriteResolver;
};

// One textured quad of laid-out text, in box-local pixels: origin at the box's top-left,
// x right, y down; rect.x/rect.y are the quad's left and top edges.
struct TextQuad {
  std::shared_ptr<Texture2D> texture;
  Rect rect;
  // The texture rectangle in 0..1 with v up (uv.y is the bottom edge), as
  // RenderContext::DrawQuad takes it.
  Rect uv;
  // Multiplies the texture. Text textures are white with coverage in alpha, so this is the
  // text colour: a <color> tag's colour with its alpha times the label's alpha, else the
  // label's colour. Sprites get white with the label's alpha.
  Color color;
  bool sprite = false;
};

// A laid-out line, box-local like the quads.
struct TextLine {
  float top = 0.f;
  // Ascent + descent of the font's primary face at the largest size on the line: the same
  // in every script, whichever faces draw it.
  float height = 0.f;
  float baseline = 0.f;  // y of the baseline
  float x = 0.f;         // left edge after alignment
  float width = 0.f;     // advance width of the content; spaces where the line wraps are dropped
  std::string text;      // its characters in logical order, U+FFFC for a sprite
};

struct TextMesh {
  std::vector<TextQuad> quads;
  std::vector<TextLine> lines;  // the lines drawn (after vertical truncation)
  // At fontSizeUsed: the widest line with no wrapping, and the height of all lines wrapped
  // at the box width (unwrapped when wrapping is off or the width is 0).
  float preferredWidth = 0.f;
  float preferredHeight = 0.f;
  int fontSizeUsed = 0;
  bool truncated = false;  // lines below the box were dropped
};

// Lays text out into quads. Text is drawn as runs, not glyphs: a stretch of one line in one
// face, size, style, colour, script and direction is shaped (HarfBuzz, through SDL_ttf) and
// rendered as a whole (so Arabic joins and Thai marks sit right) into its own white texture,
// and rendered runs are cached by face, size, style and text (TextRunCache), so a label
// drawn again costs no rendering. Runs never cross a line break. Runs of only spaces draw no
// quad. What does not depend on the size (faces, scripts, bidi levels, break opportunities)
// is worked out once per text and kept (TextAnalysis).
//
// Breaking follows the Unicode line breaking rules of the text's language (ICU): at spaces,
// between Chinese and Japanese characters (never before closing punctuation such as 。、」),
// between Thai words by dictionary, and at spaces in Korean, which keeps its words whole. A
// word wider than the box breaks between user-perceived characters. Spaces where a line wraps
// are dropped; spaces at the end of the text or before "\n" count in the width. Layout time
// is linear in the text's length.
// Direction follows the Unicode bidirectional algorithm (ICU): each paragraph's first strong
// letter sets its direction, and numbers and Latin words inside Arabic or Hebrew read left to
// right in their places; brackets in right-to-left runs are mirrored by the shaper.
// <size=N> sizes are pixels and are not scaled by best fit. Best fit searches the sizes by
// halves over the text's analysis, each try stopping as soon as the text cannot fit.
// Vertical truncation drops lines that do not fit whole, but the first line always stays.
class TextLayout {
 public:
  static TextMesh Build(std::string_view text, const TextSettings& settings);
  // {preferred width, preferred height} at settings.fontSize (best fit ignored); for
  // layout fitters.
  static Vector2 PreferredSize(std::string_view text, const TextSettings& settings);
  // The largest size in [bestFitMinSize, bestFitMaxSize] at which the text fits the box as
  // best fit judges it (with the settings' wrapping); 0 when not even the smallest does.
  // Lays nothing out; for fitting several texts to one size.
  static int LargestFittingSize(std::string_view text, const TextSettings& settings);
};

}  // namespace engine
