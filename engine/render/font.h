#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;

namespace engine {

class Texture2D;

// Bit flags: Bold | Italic == BoldAndItalic.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

inline bool HasBold(FontStyle style) { return (static_cast<int>(style) & 1) != 0; }
inline bool HasItalic(FontStyle style) { return (static_cast<int>(style) & 2) != 0; }
inline FontStyle MakeFontStyle(bool bold, bool italic) {
  return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

enum class TextDirection { LeftToRight, RightToLeft };

// Vertical metrics of a face at one pixel size; descent is positive (below the baseline).
struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent, the height of a rendered run
};

// How a run is shaped and rasterised.
struct RunStyle {
  int size = 14;  // em size in pixels (points at 72 dpi)
  // Applied by SDL_ttf, for a face with no bold file of its own; italic is always synthetic.
  FontStyle syntheticStyle = FontStyle::Normal;
  TextDirection direction = TextDirection::LeftToRight;
  // ISO 15924 tag of the run's script ("Latn", "Arab", "Thai", "Hani"), which picks
  // HarfBuzz's shaper; empty for none.
  std::string script;
  bool operator==(const RunStyle&) const = default;
};

// A rendered run: white with coverage in alpha, rows bottom to top (Texture2D's order).
// The baseline lies `baseline` pixels below the top row; it is the face's ascent unless
// a glyph reaches above the face's box (stacked Vietnamese marks), which SDL_ttf makes room for.
struct RenderedRun {
  std::shared_ptr<Texture2D> texture;
  int baseline = 0;
};

// One face of a font file (a .ttf/.otf, or one face of a .ttc collection), opened through
// SDL_ttf lazily, once per pixel size and synthetic style. A file that does not open logs
// one error naming the path, once; the face then provides no glyphs and measures and
// renders nothing. Main thread only.
//
// SDL_ttf shapes runs with HarfBuzz when built with it (Debian's 2.20 build is), using the
// run's script and direction, so joining, marks and right-to-left order inside a run come
// out right. harfbuzzAvailable() says whether it is.
class FontFace {
 public:
  explicit FontFace(std::string path, int faceIndex = 0);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& path() const { return m_path; }
  int faceIndex() const { return m_faceIndex; }
  // Unique per face object for the life of the process; keys the run cache.
  uint64_t id() const { return m_id; }

  // False when the file does not open (logged on the first call).
  bool valid();
  bool HasGlyph(char32_t c);
  FontMetrics Metrics(int size);
  // Advance width in pixels of a shaped UTF-8 run. Cached (TextRunCache).
  int MeasureWidth(const std::string& utf8, const RunStyle& style);
  // The run rendered; cached (TextRunCache). No texture for an empty or zero-width run,
  // or an invalid face.
  RenderedRun RenderRun(const std::string& utf8, const RunStyle& style);

  // True when SDL_ttf was built with HarfBuzz (complex scripts and right-to-left shaping).
  static bool harfbuzzAvailable();

 private:
  _TTF_Font* Open(int size, FontStyle syntheticStyle);
  _TTF_Font* Shaped(const RunStyle& style);

  std::string m_path;
  int m_faceIndex;
  uint64_t m_id;
  bool m_checked = false;
  bool m_valid = false;
  _TTF_Font* m_probe = nullptr;       // owned; for glyph coverage
  std::map<int, _TTF_Font*> m_fonts;  // owned, by size * 4 + style; closed in the destructor
  std::map<char32_t, bool> m_coverage;
};

// A font as labels use it: a chain of faces tried in order for each character (the first
// face that has a glyph draws it, unless it excludes the character's script and a later one
// has it too), each with an optional bold face. Without a bold face, bold is synthesised;
// italic is always synthesised. One face, the primary one, sets the height of every line,
// whichever faces draw the line's characters. Shared by labels via shared_ptr.
class Font {
 public:
  struct Entry {
    std::shared_ptr<FontFace> regular;
    std::shared_ptr<FontFace> bold;  // null: synthetic bold from `regular`
    // Letters of these scripts (ISO 15924 tags) are left to a later face that has them; a
    // face with a little of a script can then leave it to one made for it.
    std::vector<std::string> excludedScripts;
    // This face is the primary one (see PrimaryFace).
    bool primary = false;
  };
  // What draws one character: a face plus the style SDL_ttf must synthesise.
  struct Choice {
    FontFace* face = nullptr;  // null when no face in the chain has the character
    FontStyle syntheticStyle = FontStyle::Normal;
  };

  // `language` is the language the chain was made for (FontLibrary's chains), which text in
  // this font breaks its lines by unless told otherwise; empty for none.
  Font(std::string name, std::vector<Entry> chain, std::string language = {});
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return m_name; }
  const std::vector<Entry>& chain() const { return m_chain; }
  const std::string& language() const { return m_language; }
  // Unique per font object for the life of the process; keys layout caches.
  uint64_t id() const { return m_id; }

  Choice FaceFor(char32_t c, FontStyle style) const;
  // The face for `style` of one chain entry (bold face when asked for and valid).
  Choice FaceOf(const Entry& entry, FontStyle style) const;
  // The face whose metrics set line heights and the baseline step: the first valid face of
  // an entry marked primary, else the first valid face. A fallback face that is taller (Noto
  // Arabic's lines are nearly twice DejaVu's) then does not spread the lines of a text it
  // draws. Null when none opens.
  FontFace* PrimaryFace() const;
  // Line metrics at a size (from PrimaryFace); zeros when no face opens.
  FontMetrics LineMetrics(int size) const;

  // A font with `first`'s faces, then `fallback`'s, in `first`'s language. `first`'s
  // primary face stays primary; `fallback`'s does only when none of `first`'s faces opens.
  static std::shared_ptr<Font> WithFallback(const Font& first, const Font& fallback);
  // A font from one file (face 0), followed by the library's chain for the current
  // language (FontLibrary::Default), so characters it lacks still draw. A file that does
  // not open logs its error here, and the fallbacks draw everything.
  static std::shared_ptr<Font> FromFile(const std::string& path);
  // Teaches Resources::Load<Font> to load .ttf, .otf and .ttc files with FromFile. A file
  // that is not a font loads as null, with one error naming it.
  static void RegisterResourceLoader();

 private:
  std::string m_name;
  std::vector<Entry> m_chain;
  std::string m_language;
  uint64_t m_id;
};

}  // namespace engine
