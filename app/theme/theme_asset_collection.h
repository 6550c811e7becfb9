#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class SpriteAtlas;
}  // namespace engine

// One theme of the interface ("default", "halloween", "christmas"): the sprite atlases its
// pictures come from, searched in order, and single pictures outside the atlases by name.
// A data asset of the package at "Themes/<name>.json":
//
//   {"name": "halloween", "spriteAtlasPaths": ["Setting"],
//    "SpritePaths": [{"spriteName": "title_logo", "path": "UI/title_logo_halloween"}]}
//
// The name is the asset's file name; atlases live at "ThemedSpriteAtlases/<name>/<atlas>".
class ThemeAssetCollection {
 public:
  struct SpritePath {
    std::string spriteName;
    std::string path;  // resource path of a sprite
  };

  static constexpr const char* spriteAtlasPath = "ThemedSpriteAtlases";

  explicit ThemeAssetCollection(std::string name = "");

  // Null, with an error naming `where`, when the text is not a theme asset. A member of the
  // wrong shape is left out with a warning.
  static std::shared_ptr<ThemeAssetCollection> FromJson(const std::string& name, const std::string& text,
                                                        const std::string& where);

  const std::string& name() const { return m_name; }

  std::vector<std::string> spriteAtlasPaths;
  std::vector<SpritePath> SpritePaths;

  // Sprite name to resource path, built from SpritePaths on first use; a repeated name
  // keeps its first path, with a warning.
  const std::map<std::string, std::string>& SpriteFilenameToPath();

  // The theme's picture of that name: the atlases in order, then the name-to-path map;
  // null when neither has it.
  std::shared_ptr<engine::Sprite> GetImage(const std::string& name);
  // "ThemedSpriteAtlases/<theme>/<atlasName>" through the theme manager's cache.
  std::shared_ptr<engine::SpriteAtlas> GetSpriteAtlas(const std::string& atlasName);
  // defaultSceneName + "_" + name: the theme's own version of a scene.
  std::string GetSceneName(const std::string& defaultSceneName) const;

 private:
  std::string m_name;
  std::optional<std::map<std::string, std::string>> spriteFilenameToPath;
};
