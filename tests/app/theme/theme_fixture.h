/*
 * Writes the theme files, atlases and pictures that the theme tests load, so the tests need no
 * stored assets. Write is the entry point; it calls WriteAtlas and WritePicture for files under
 * the given package folder. Tests recognise a picture by its width alone, so a new one needs a
 * size of its own.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/render/texture.h"

// A small package of three themes whose pictures are told apart by their sizes:
// - default:   atlas Setting {panel 10, icon 11}; picture "logo" -> Pictures/logo_default (31)
// - halloween: atlases Extra {icon 20}, Setting {panel 12, icon 14};
//              pictures "logo" -> Pictures/logo_halloween (30) and again -> Pictures/logo_other (33),
//              "only_path" -> Pictures/only (40), "panel" -> Pictures/only (40),
//              "framed" -> Pictures/framed (24, sliced border 8)
// - christmas: atlas Setting {panel 16}
namespace theme_fixture {

// Fills the whole picture with one opaque colour, since its size is all the tests look at.
inline void WritePicture(const std::filesystem::path& file, int width, int height) {
  engine::Texture2D texture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) texture.SetPixel(x, y, engine::Color(0.9f, 0.4f, 0.6f, 1.f));
  engine::File::WriteAllBytes(file, texture.EncodeToPNG());
}

// Sprites are square, so one number gives both width and height.
struct FixtureSprite {
  std::string name;
  int side;
};

// Packs the sprites side by side in one row: the picture is as wide as all sides together and as
// high as the largest. Panel 12 and icon 14 give a 26 by 14 picture with the rects [0,0,12,12] and
// [12,0,14,14]. Names go into the JSON unescaped, so they must be free of quotes and backslashes.
inline void WriteAtlas(const std::filesystem::path& package, const std::string& theme, const std::string& atlas,
                       const std::vector<FixtureSprite>& sprites) {
  const std::filesystem::path base = package / "ThemedSpriteAtlases" / theme / atlas;
  int width = 0, height = 0;
  for (const auto& sprite : sprites) {
    width += sprite.side;
    height = std::max(height, sprite.side);
  }
  WritePicture(base.string() + ".png", width, height);
  std::string entries;
  int x = 0;
  for (const auto& sprite : sprites) {
    if (!entries.empty()) entries += ",";
    entries += "{\"name\":\"" + sprite.name + "\",\"rect\":[" + std::to_string(x) + ",0," + std::to_string(sprite.side) + "," +
               std::to_string(sprite.side) + "]}";
    // Moves on only after the entry is written, so each sprite starts where the one before it
    // ends.
    x += sprite.side;
  }
  engine::File::WriteAllText(base.string() + ".atlas.json", "{\"picture\":\"" + atlas + ".png\",\"sprites\":[" + entries + "]}");
}

inline void Write(const std::filesystem::path& package) {
  const std::filesystem::path themes = package / "Themes";
  engine::File::WriteAllText(themes / "default.json",
                             R"({"name":"default","spriteAtlasPaths":["Setting"],
                                 "SpritePaths":[{"spriteName":"logo","path":"Pictures/logo_default"}]})");
  // The order of the entries matters here: the tests expect Extra to be searched before Setting,
  // and the first "logo" to win over the second.
  engine::File::WriteAllText(themes / "halloween.json",
                             R"({"name":"halloween","spriteAtlasPaths":["Extra","Setting"],
                                 "SpritePaths":[{"spriteName":"logo","path":"Pictures/logo_halloween"},
                                                {"spriteName":"logo","path":"Pictures/logo_other"},
                                                {"spriteName":"only_path","path":"Pictures/only"},
                                                {"spriteName":"panel","path":"Pictures/only"},
                                                {"spriteName":"framed","path":"Pictures/framed"}]})");
  engine::File::WriteAllText(themes / "christmas.json", R"({"name":"christmas","spriteAtlasPaths":["Setting"]})");
  WriteAtlas(package, "default", "Setting", {{"panel", 10}, {"icon", 11}});
  WriteAtlas(package, "halloween", "Extra", {{"icon", 20}});
  WriteAtlas(package, "halloween", "Setting", {{"panel", 12}, {"icon", 14}});
  WriteAtlas(package, "christmas", "Setting", {{"panel", 16}});
  WritePicture(package / "Pictures" / "logo_default.png", 31, 31);
  WritePicture(package / "Pictures" / "logo_halloween.png", 30, 30);
  WritePicture(package / "Pictures" / "logo_other.png", 33, 33);
  WritePicture(package / "Pictures" / "only.png", 40, 40);
  WritePicture(package / "Pictures" / "framed.png", 24, 24);
  // The border sits in a file named after the picture. With 8 on each side of a 24 wide picture,
  // the middle part is 8 by 8.
  engine::File::WriteAllText(package / "Pictures" / "framed.sprite.json", R"({"border":[8,8,8,8]})");
}

}  // namespace theme_fixture
