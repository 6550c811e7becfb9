#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Sprite;
class SpriteAtlas;

// Teaches Resources to load Texture2D, Sprite and SpriteAtlas from the package (pictures,
// sprite sidecars and atlas indexes; see ATLAS.md). Safe to call any number of times.
void RegisterRenderAssetLoaders();

// A whole picture as one sprite (pivot centre, 100 pixels per unit) unless a sidecar
// "<name>.sprite.json" next to it says otherwise. Null, with `reason` set, on failure;
// logs nothing (the caller names the path).
std::shared_ptr<Sprite> LoadSpriteFile(const std::filesystem::path& picture, std::string& reason);
// An atlas from its index file "<name>.atlas.json"; null, with `reason` set, on failure.
// Sprites whose entries are bad are skipped with a warning.
std::shared_ptr<SpriteAtlas> LoadSpriteAtlasFile(const std::filesystem::path& index, std::string& reason);

}  // namespace engine
