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
  int fontSize = 14;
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
  float height = 0.f;    // ascent + descent of the largest size on the line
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
// face, size, style, colour and script is shaped and rendered by SDL_ttf as a whole (so Arabic
// joins and Thai marks sit right) into its own white texture, and rendered runs are cached by
// face, size, style and text (TextRunCache), so a label drawn again costs no rendering.
// Runs never cross a line break. Runs of only spaces draw no quad.
//
// Breaking: explicit "\n", after spaces, and between Chinese/Japanese/Korean characters
// (not before closing punctuation such as 。、」). A word wider than the box breaks between
// characters (never before a combining mark, never inside a Thai vowel cluster). Thai has
// no spaces; it breaks like a long word. Spaces where a line wraps are dropped; spaces at the
// end of the text or before "\n" count in the width.
// Right-to-left: runs of Arabic and Hebrew read right to left inside the run; on a line,
// runs are ordered by a simplified bidi (the paragraph's first strong letter sets its
// direction; runs of the other direction, numbers included, keep their own order).
// <size=N> sizes are pixels and are not scaled by best fit.
// Vertical truncation drops lines that do not fit whole; a box lower than the first line
// shows nothing.
class TextLayout {
 public:
  static TextMesh Build(std::string_view text, const TextSettings& settings);
  // {preferred width, preferred height} at settings.fontSize (best fit ignored); for
  // layout fitters.
  static Vector2 PreferredSize(std::string_view text, const TextSettings& settings);
};

}  // namespace engine
