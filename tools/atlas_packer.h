#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/picture.h"

namespace baker {

struct AtlasSprite {
  std::string name;
  Picture picture;
};

// A packed sprite atlas: the picture and its index text (see engine/render/ATLAS.md).
struct PackedAtlas {
  Picture picture;
  std::string index;
};

// Packs the sprites into one picture with a transparent gap between them. The result depends
// only on the sprites, never on their order in the list. Nullopt with `error` set when a name
// repeats or the sprites do not fit a 4096-pixel-wide picture.
std::optional<PackedAtlas> PackAtlas(std::vector<AtlasSprite> sprites, const std::string& pictureFileName,
                                     std::string& error);

}  // namespace baker
