#include "engine/render/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/render/font_library.h"
#include "engine/render/text_run_cache.h"
#include "engine/render/text_unicode.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// TTF_Init needs no video subsystem; done on first use and never undone, so fonts may be
// closed in any order at exit.
bool EnsureTtf() {
  // The result of the first attempt is kept, failure included, so a failed start is logged once
  // and not retried.
  static const bool ready = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Debug::LogError(std::string("Font: SDL_ttf did not start: ") + TTF_GetError());
    return false;
  }();
  return ready;
}

// A counter rather than the object's address: an address can be reused after a face is destroyed,
// and its cached runs would then match a different face.
uint64_t NextFaceId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

uint64_t NextFontId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

int TtfStyle(FontStyle style) {
  return (HasBold(style) ? TTF_STYLE_BOLD : 0) | (HasItalic(style) ? TTF_STYLE_ITALIC : 0);
}

// How far glyphs reach below the face's box; SDL_ttf grows the surface for them at the bottom.
int DescentOverflow(TTF_Font* font, const std::string& utf8) {
  // With height 20 and ascent 15 the box reaches 5 below the baseline; a glyph whose miny is -8
  // then overflows by 3. Characters whose metrics fail are skipped.
  int descent = TTF_FontHeight(font) - TTF_FontAscent(font);
  int lowest = 0;
  for (char32_t c : TextUnicode::Decode(utf8)) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0) lowest = std::min(lowest, miny);
  }
  return std::max(0, -lowest - descent);
}

}  // namespace

FontFace::FontFace(std::string path, int faceIndex) : m_path(std::move(path)), m_faceIndex(faceIndex), m_id(NextFaceId()) {}

FontFace::~FontFace() {
  for (auto& [key, font] : m_fonts) TTF_CloseFont(font);
  if (m_probe) TTF_CloseFont(m_probe);
}

bool FontFace::harfbuzzAvailable() {
  int major = 0, minor = 0, patch = 0;
  TTF_GetHarfBuzzVersion(&major, &minor, &patch);
  return major > 0 || minor > 0 || patch > 0;
}

bool FontFace::valid() {
  if (m_checked) return m_valid;
  // Set before the attempt, so that each early return below leaves a remembered failure and later
  // calls neither reopen the file nor log again.
  m_checked = true;
  if (!EnsureTtf()) return false;
  // Coverage does not depend on the size, so one font object answers for every size.
  m_probe = TTF_OpenFontIndex(m_path.c_str(), 32, m_faceIndex);
  if (m_probe == nullptr) {
    std::string reason = std::filesystem::exists(m_path) ? TTF_GetError() : "no such file";
    Debug::LogError("Font: cannot open font file " + m_path + " (face " + std::to_string(m_faceIndex) + "): " + reason);
    return false;
  }
  m_valid = true;
  return true;
}

bool FontFace::HasGlyph(char32_t c) {
  if (!valid()) return false;
  auto it = m_coverage.find(c);
  if (it != m_coverage.end()) return it->second;
  bool provided = TTF_GlyphIsProvided32(m_probe, c) != 0;
  m_coverage.emplace(c, provided);
  return provided;
}

TTF_Font* FontFace::Open(int size, FontStyle syntheticStyle) {
  if (!valid() || size <= 0) return nullptr;
  // The style takes the values 0 to 3, so sizes cannot collide: size 14 with bold and italic gives
  // 59, and size 15 starts at 60.
  int key = size * 4 + static_cast<int>(syntheticStyle);
  auto it = m_fonts.find(key);
  if (it != m_fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFontIndex(m_path.c_str(), size, m_faceIndex);
  if (font == nullptr) {
    Debug::LogError("Font: cannot open font file " + m_path + " at size " + std::to_string(size) + ": " + TTF_GetError());
  } else {
    // A font object per style: changing a TTF_Font's style empties its glyph cache.
    TTF_SetFontStyle(font, TtfStyle(syntheticStyle));
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  }
  // A null is stored too, so a size that fails to open is logged once and then answered from the
  // map.
  m_fonts.emplace(key, font);
  return font;
}

// Runs of the same size and style share one font object, so direction and script are set again on
// every call; otherwise a run would be shaped with the settings of the one before it.
TTF_Font* FontFace::Shaped(const RunStyle& style) {
  TTF_Font* font = Open(style.size, style.syntheticStyle);
  if (font == nullptr) return nullptr;
  // Direction and script are plain settings of the font object (no cache is flushed), and
  // fail harmlessly without HarfBuzz. "Zzzz" is HarfBuzz's unknown script.
  TTF_SetFontDirection(font, style.direction == TextDirection::RightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, style.script.size() == 4 ? style.script.c_str() : "Zzzz");
  return font;
}

FontMetrics FontFace::Metrics(int size) {
  TTF_Font* font = Open(size, FontStyle::Normal);
  if (font == nullptr) return {};
  FontMetrics metrics;
  metrics.ascent = TTF_FontAscent(font);
  metrics.height = TTF_FontHeight(font);
  metrics.descent = metrics.height - metrics.ascent;
  return metrics;
}

int FontFace::MeasureWidth(const std::string& utf8, const RunStyle& style) {
  if (utf8.empty() || !valid()) return 0;
  // The key holds everything that changes the width: the face, the whole style with its direction
  // and script, and the text. A failed measurement counts as 0.
  return TextRunCache::Width({m_id, style, utf8}, [&] {
    TTF_Font* font = Shaped(style);
    int width = 0, height = 0;
    if (font == nullptr || TTF_SizeUTF8(font, utf8.c_str(), &width, &height) != 0) return 0;
    return width;
  });
}

RenderedRun FontFace::RenderRun(const std::string& utf8, const RunStyle& style) {
  if (utf8.empty() || !valid()) return {};
  return TextRunCache::Run({m_id, style, utf8}, [&]() -> RenderedRun {
    TTF_Font* font = Shaped(style);
    if (font == nullptr) return {};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return {};  // zero width (only spaces)
    // This format puts the bytes in the order R, G, B, A on any machine, which the read of byte 3
    // as alpha below relies on.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) return {};
    auto texture = std::make_shared<Texture2D>(surface->w, surface->h, TextureFormat::RGBA32);
    texture->name = "text run";
    std::vector<uint8_t>& pixels = texture->rawData();
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
      // Source rows are stepped by pitch, which may be more than width * 4; the texture's rows are
      // packed.
      const auto* source = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
      // Flips the picture: the surface's top row 0 lands in the texture's last row, h - 1.
      uint8_t* row = pixels.data() + static_cast<size_t>(surface->h - 1 - y) * surface->w * 4;
      for (int x = 0; x < surface->w; ++x) {
        // Colour stays white even where alpha is 0, so filtering between texels changes coverage
        // only and leaves no dark fringe.
        row[x * 4 + 0] = 255;
        row[x * 4 + 1] = 255;
        row[x * 4 + 2] = 255;
        row[x * 4 + 3] = source[x * 4 + 3];
      }
    }
    SDL_UnlockSurface(surface);
    // SDL_ttf makes room for glyphs that reach out of the face's box, which moves the
    // baseline down by the part above.
    int extra = std::max(0, surface->h - TTF_FontHeight(font));
    // What the surface gained in height, less the part below, was added above. A surface of 26 for
    // a font height of 20 has 6 extra; with 2 of them below, 4 are above, and an ascent of 15
    // gives a baseline of 19. The clamp keeps the result in range when the glyph metrics and the
    // surface disagree.
    int above = std::clamp(extra - DescentOverflow(font, utf8), 0, extra);
    SDL_FreeSurface(surface);
    texture->Apply();
    return {std::move(texture), TTF_FontAscent(font) + above};
  });
}

Font::Font(std::string name, std::vector<Entry> chain, std::string language)
    : m_name(std::move(name)), m_chain(std::move(chain)), m_language(std::move(language)), m_id(NextFontId()) {}

// A real bold face takes over the bold bit, so only italic is left to synthesise; keeping the bit
// would embolden the glyphs twice. A missing or unopenable bold face falls back to the regular one
// with the full style.
Font::Choice Font::FaceOf(const Entry& entry, FontStyle style) const {
  bool italic = HasItalic(style);
  if (HasBold(style) && entry.bold && entry.bold->valid())
    return {entry.bold.get(), italic ? FontStyle::Italic : FontStyle::Normal};
  return {entry.regular.get(), style};
}

Font::Choice Font::FaceFor(char32_t c, FontStyle style) const {
  // Characters that are not strong, such as digits and spaces, get an empty script and so are
  // never excluded from a face.
  std::string_view script = TextUnicode::IsStrong(c) ? TextUnicode::ScriptOf(c) : "";
  const Entry* found = nullptr;
  for (const Entry& entry : m_chain) {
    if (!entry.regular || !entry.regular->HasGlyph(c)) continue;
    bool excluded = !script.empty() && std::find(entry.excludedScripts.begin(), entry.excludedScripts.end(),
                                                 script) != entry.excludedScripts.end();
    // Remembers the first face with the glyph even if it excludes the script, in case no later
    // face has it. An Arabic letter in a face excluding "Arab" goes to a later face that has it,
    // or else stays here.
    if (found == nullptr) found = &entry;
    if (!excluded) {
      found = &entry;
      break;
    }
  }
  if (found == nullptr) return {};
  Choice choice = FaceOf(*found, style);
  // Bold files may cover fewer characters than their regular ones; the regular face then draws the
  // character with synthetic bold.
  if (choice.face != found->regular.get() && !choice.face->HasGlyph(c)) return {found->regular.get(), style};
  return choice;
}

FontFace* Font::PrimaryFace() const {
  for (const Entry& entry : m_chain)
    if (entry.primary && entry.regular && entry.regular->valid()) return entry.regular.get();
  for (const Entry& entry : m_chain)
    if (entry.regular && entry.regular->valid()) return entry.regular.get();
  return nullptr;
}

FontMetrics Font::LineMetrics(int size) const {
  FontFace* face = PrimaryFace();
  return face ? face->Metrics(size) : FontMetrics{};
}

std::shared_ptr<Font> Font::WithFallback(const Font& first, const Font& fallback) {
  std::vector<Entry> chain = first.chain();
  const bool firstOpens = std::any_of(chain.begin(), chain.end(), [](const Entry& e) { return e.regular && e.regular->valid(); });
  for (Entry entry : fallback.chain()) {
    entry.primary = entry.primary && !firstOpens;
    chain.push_back(std::move(entry));
  }
  return std::make_shared<Font>(first.name(), std::move(chain), first.language());
}

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
  auto face = std::make_shared<FontFace>(path, 0);
  face->valid();  // a bad file is reported when loaded, not when first drawn
  Entry entry;
  entry.regular = std::move(face);
  Font own(std::filesystem::path(path).stem().string(), {std::move(entry)});
  // The fallbacks are those of the language set now; a later language change does not alter this
  // font.
  return WithFallback(own, *FontLibrary::Default());
}

void Font::RegisterResourceLoader() {
  Resources::RegisterLoader<Font>(
      {".ttf", ".otf", ".ttc"}, [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<Font> {
        std::shared_ptr<Font> font = FromFile(file.string());
        // FromFile has logged why the file does not open.
        return font->chain().front().regular->valid() ? font : nullptr;
      });
}

}  // namespace engine
