#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/font.h"

namespace engine {

// The system fonts text draws with, one chain per language, found by path:
//   Latin, Greek, Cyrillic, Vietnamese: DejaVu Sans (and Bold)   truetype/dejavu/
//   Thai, Arabic, Hebrew: Noto Sans Thai/Arabic/Hebrew           truetype/noto/
//   Chinese, Japanese, Korean: Noto Sans CJK (face JP 0, KR 1, SC 2, TC 3)
//                                                                opentype/noto/NotoSansCJK-*.ttc
// Every chain holds all of them, so any character some font has draws; a language only
// decides which comes first (its own script's face), and which CJK face draws Han
// characters (SC for Chinese Simplified and other languages, TC for Chinese Traditional, JP
// for Japanese, KR for Korean). DejaVu Sans is every chain's primary face: it sets the line
// height in all languages. A chain for a language with line-breaking rules of its own (Thai,
// Arabic, Hebrew, Chinese, Japanese, Korean) carries that language (Font::language).
//
// The font folder: SetFontFolder, else the environment variable PELLIMORE_FONT_DIR, else
// /usr/share/fonts. A file is looked for at its place under the folder
// ("truetype/dejavu/DejaVuSans.ttf") and then directly in it ("DejaVuSans.ttf"), so a flat
// folder of copies works too. A missing file logs one error naming the path; characters
// only it has then draw nothing.
//
// Faces are shared between chains; chains are made on first use. Main thread only.
class FontLibrary {
 public:
  // Empty goes back to the environment variable or the default. Forgets the chains made so
  // far (fonts already handed out keep their faces).
  static void SetFontFolder(std::filesystem::path folder);
  static std::filesystem::path fontFolder();

  // The chain for a language as Application::systemLanguage names it ("English",
  // "Japanese", "ChineseSimplified"); the game's "Chinese_Simplified" spelling and any case
  // are accepted. Unknown languages get the Latin-first chain.
  static std::shared_ptr<Font> ForLanguage(std::string_view language);
  // The language of Default(); "English" until set in the running world (a new world starts
  // in English again). Labels without a font of their own use Default(), so set this when
  // the player changes language, then refresh the labels.
  static void SetLanguage(std::string language);
  static std::string language();
  static std::shared_ptr<Font> Default();

  // A shared face of a file under the font folder (relative path as above).
  static std::shared_ptr<FontFace> Face(const std::string& relativePath, int faceIndex = 0);
  // Where a relative font path resolves to now (the nested place if it exists, else the
  // flat one, else the nested one for the error message).
  static std::filesystem::path Resolve(const std::string& relativePath);
};

}  // namespace engine
