#include "engine/render/font_library.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "engine/core/world_local.h"
#include "engine/render/text_breaks.h"
#include "engine/render/text_run_cache.h"

namespace engine {

namespace {

constexpr const char* kDefaultFolder = "/usr/share/fonts";

struct FaceFiles {
  const char* regular;
  const char* bold;
};
constexpr FaceFiles kLatin{"truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr FaceFiles kThai{"truetype/noto/NotoSansThai-Regular.ttf", "truetype/noto/NotoSansThai-Bold.ttf"};
constexpr FaceFiles kArabic{"truetype/noto/NotoSansArabic-Regular.ttf", "truetype/noto/NotoSansArabic-Bold.ttf"};
constexpr FaceFiles kHebrew{"truetype/noto/NotoSansHebrew-Regular.ttf", "truetype/noto/NotoSansHebrew-Bold.ttf"};
constexpr FaceFiles kCjk{"opentype/noto/NotoSansCJK-Regular.ttc", "opentype/noto/NotoSansCJK-Bold.ttc"};

// Faces of the Noto Sans CJK collections.
enum CjkFace { Japanese = 0, Korean = 1, Simplified = 2, Traditional = 3 };

enum class Chain { Latin, Thai, Arabic, Hebrew, Japanese, Korean, Simplified, Traditional };

// Faces and chains are a cache of files, shared by every world; the language follows the
// player's choice, so it belongs to the world.
struct State {
  std::filesystem::path folderOverride;
  std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> faces;
  std::map<Chain, std::shared_ptr<Font>> chains;
};

State& state() {
  static State s;
  return s;
}

std::string& CurrentLanguage() {
  static WorldLocal<std::string> language;
  return language.Get();
}

Chain ChainFor(std::string_view language) {
  static const std::map<std::string, Chain, std::less<>> chains{
      {"th", Chain::Thai},          {"ar", Chain::Arabic},           {"he", Chain::Hebrew},
      {"ja", Chain::Japanese},      {"ko", Chain::Korean},           {"zh_Hans", Chain::Simplified},
      {"zh_Hant", Chain::Traditional}};
  auto it = chains.find(TextBreaks::LocaleFor(language));
  return it == chains.end() ? Chain::Latin : it->second;
}

// Opens no file: a face is opened when first asked for a glyph or validity. The index applies to
// both files, so the regular and bold collections must order their faces alike.
Font::Entry EntryOf(const FaceFiles& files, int index = 0) {
  Font::Entry entry;
  entry.regular = FontLibrary::Face(files.regular, index);
  entry.bold = FontLibrary::Face(files.bold, index);
  return entry;
}

std::shared_ptr<Font> MakeChain(Chain chain) {
  int cjk = chain == Chain::Japanese ? Japanese
            : chain == Chain::Korean ? Korean
            : chain == Chain::Traditional ? Traditional
                                          : Simplified;
  std::vector<Font::Entry> entries;
  std::string name;
  switch (chain) {
    case Chain::Thai: entries.push_back(EntryOf(kThai)); name = "Thai"; break;
    case Chain::Arabic: entries.push_back(EntryOf(kArabic)); name = "Arabic"; break;
    case Chain::Hebrew: entries.push_back(EntryOf(kHebrew)); name = "Hebrew"; break;
    case Chain::Japanese: entries.push_back(EntryOf(kCjk, cjk)); name = "Japanese"; break;
    case Chain::Korean: entries.push_back(EntryOf(kCjk, cjk)); name = "Korean"; break;
    case Chain::Simplified: entries.push_back(EntryOf(kCjk, cjk)); name = "ChineseSimplified"; break;
    case Chain::Traditional: entries.push_back(EntryOf(kCjk, cjk)); name = "ChineseTraditional"; break;
    case Chain::Latin: name = "Latin"; break;
  }
  entries.push_back(EntryOf(kLatin));
  entries.back().excludedScripts = {"Arab", "Hebr"};  // DejaVu has a little of both
  // DejaVu sets the line height in every language, so that a screen laid out in one keeps
  // its rhythm in all: the Arabic and Thai faces would space their lines 1.8 and 1.3 times
  // as far apart for the marks they can stack, which the game's texts do not need.
  entries.back().primary = true;
  if (chain != Chain::Thai) entries.push_back(EntryOf(kThai));
  if (chain != Chain::Arabic) entries.push_back(EntryOf(kArabic));
  if (chain != Chain::Hebrew) entries.push_back(EntryOf(kHebrew));
  if (chain == Chain::Latin || chain == Chain::Thai || chain == Chain::Arabic || chain == Chain::Hebrew)
    entries.push_back(EntryOf(kCjk, cjk));
  // The languages whose lines break by rules of their own; Latin-script ones follow the
  // label's language.
  std::string language = chain == Chain::Latin ? std::string() : name;
  return std::make_shared<Font>(name, std::move(entries), std::move(language));
}

}  // namespace

// Fonts handed out earlier keep their old faces through their shared pointers; only later lookups
// use the new folder. An empty path gives the choice back to the environment variable or the
// default.
void FontLibrary::SetFontFolder(std::filesystem::path folder) {
  State& s = state();
  s.folderOverride = std::move(folder);
  s.faces.clear();
  s.chains.clear();
  TextRunCache::Clear();
}

std::filesystem::path FontLibrary::fontFolder() {
  const State& s = state();
  if (!s.folderOverride.empty()) return s.folderOverride;
  const char* env = std::getenv("PELLIMORE_FONT_DIR");
  if (env != nullptr && env[0] != '\0') return env;
  return kDefaultFolder;
}

// Tries the distribution's layout first, then the bare file name, so a folder with all fonts side
// by side works too: "truetype/dejavu/DejaVuSans.ttf", then "DejaVuSans.ttf". If neither exists
// the nested path is returned, and the error logged on opening names it.
std::filesystem::path FontLibrary::Resolve(const std::string& relativePath) {
  std::filesystem::path folder = fontFolder();
  std::filesystem::path nested = folder / relativePath;
  // The overload taking an error code keeps an unreadable folder from throwing; it counts as not
  // found.
  std::error_code error;
  if (std::filesystem::exists(nested, error)) return nested;
  std::filesystem::path flat = folder / std::filesystem::path(relativePath).filename();
  if (std::filesystem::exists(flat, error)) return flat;
  return nested;
}

std::shared_ptr<FontFace> FontLibrary::Face(const std::string& relativePath, int faceIndex) {
  State& s = state();
  auto key = std::make_pair(relativePath, faceIndex);
  auto it = s.faces.find(key);
  if (it != s.faces.end()) return it->second;
  auto face = std::make_shared<FontFace>(Resolve(relativePath).string(), faceIndex);
  // Stored without checking that the file opens, so a missing file is one shared invalid face that
  // logs its error once, not once per chain.
  s.faces.emplace(key, face);
  return face;
}

std::shared_ptr<Font> FontLibrary::ForLanguage(std::string_view language) {
  State& s = state();
  // Cached by chain rather than by name, so different spellings and all unlisted languages share
  // one font.
  Chain chain = ChainFor(language);
  auto it = s.chains.find(chain);
  if (it != s.chains.end()) return it->second;
  auto font = MakeChain(chain);
  s.chains.emplace(chain, font);
  return font;
}

void FontLibrary::SetLanguage(std::string language) { CurrentLanguage() = std::move(language); }

std::string FontLibrary::language() {
  const std::string& language = CurrentLanguage();
  return language.empty() ? "English" : language;
}

std::shared_ptr<Font> FontLibrary::Default() { return ForLanguage(language()); }

}  // namespace engine
