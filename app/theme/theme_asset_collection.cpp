/*
 * Reads a theme description from JSON and finds the theme's pictures by name. FromJson keeps the
 * lists of atlases and single pictures; GetImage then searches the atlases first and the single
 * pictures last, loading both through ThemeManager. The theme's name also forms part of its atlas
 * paths and scene names.
 */
#include "app/theme/theme_asset_collection.h"

#include <nlohmann/json.hpp>

#include "app/theme/theme_manager.h"
#include "engine/core/debug.h"
#include "engine/render/sprite.h"

ThemeAssetCollection::ThemeAssetCollection(std::string name) : m_name(std::move(name)) {}

std::shared_ptr<ThemeAssetCollection> ThemeAssetCollection::FromJson(const std::string& name, const std::string& text,
                                                                     const std::string& where) {
  // With exceptions turned off, broken text comes back as a discarded value, which the next check
  // turns into null. Faults further down cost just the faulty part, not the theme.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::Debug::LogError(where + ": not a theme asset (a JSON object is expected)");
    return nullptr;
  }
  auto theme = std::make_shared<ThemeAssetCollection>(name);
  // The type is checked before the text is read, since get would throw on a number. A missing name
  // gives no warning.
  if (auto own = json.find("name"); own != json.end() && (!own->is_string() || own->get<std::string>() != name)) {
    engine::Debug::LogWarning(where + ": \"name\" differs from the file name; the theme is called " + name);
  }
  if (auto atlases = json.find("spriteAtlasPaths"); atlases != json.end()) {
    if (!atlases->is_array()) {
      engine::Debug::LogWarning(where + ": \"spriteAtlasPaths\" is not a list; the theme has no atlases");
    } else {
      for (const auto& atlas : *atlases) {
        if (atlas.is_string() && !atlas.get<std::string>().empty()) {
          theme->spriteAtlasPaths.push_back(atlas.get<std::string>());
        } else {
          engine::Debug::LogWarning(where + ": an atlas name in \"spriteAtlasPaths\" is not a text; left out");
        }
      }
    }
  }
  if (auto paths = json.find("SpritePaths"); paths != json.end()) {
    if (!paths->is_array()) {
      engine::Debug::LogWarning(where + ": \"SpritePaths\" is not a list; the theme has no single pictures");
    } else {
      for (const auto& entry : *paths) {
        // The null default makes a missing key fail the is_string test instead of throwing, so
        // both keys surely exist when they are read below.
        if (entry.is_object() && entry.value("spriteName", nlohmann::json()).is_string() &&
            entry.value("path", nlohmann::json()).is_string()) {
          theme->SpritePaths.push_back({entry["spriteName"].get<std::string>(), entry["path"].get<std::string>()});
        } else {
          engine::Debug::LogWarning(where + ": an entry of \"SpritePaths\" needs a text \"spriteName\" and \"path\"; left out");
        }
      }
    }
  }
  return theme;
}

const std::map<std::string, std::string>& ThemeAssetCollection::SpriteFilenameToPath() {
  // Built on first use and then kept; later changes to SpritePaths do not reach the map.
  if (!spriteFilenameToPath) {
    spriteFilenameToPath.emplace();
    for (const SpritePath& entry : SpritePaths) {
      // emplace does not overwrite, so the first path listed for a name stays in use and later
      // ones are just reported.
      if (!spriteFilenameToPath->emplace(entry.spriteName, entry.path).second) {
        engine::Debug::LogWarning("There are files with duplicate names at " + entry.path +
                                  ", this will cause wrong sprite to be loaded.");
      }
    }
  }
  return *spriteFilenameToPath;
}

std::shared_ptr<engine::Sprite> ThemeAssetCollection::GetImage(const std::string& name) {
  for (const std::string& atlasName : spriteAtlasPaths) {
    // List order is priority: the first atlas that holds the name wins, and one that does not load
    // is passed over.
    if (auto atlas = GetSpriteAtlas(atlasName)) {
      if (auto sprite = atlas->GetSprite(name)) return sprite;
    }
  }
  if (SpritePaths.empty()) return nullptr;
  const auto& paths = SpriteFilenameToPath();
  if (auto found = paths.find(name); found != paths.end()) {
    return ThemeManager::Instance()->LoadObject<engine::Sprite>(found->second);
  }
  return nullptr;
}

std::shared_ptr<engine::SpriteAtlas> ThemeAssetCollection::GetSpriteAtlas(const std::string& atlasName) {
  // For a theme named "halloween", the atlas "Setting" is looked up as spriteAtlasPath followed by
  // "/halloween/Setting".
  return ThemeManager::Instance()->LoadObject<engine::SpriteAtlas>(std::string(spriteAtlasPath) + "/" + m_name + "/" +
                                                                    atlasName);
}

// "Setting" in the theme "halloween" gives "Setting_halloween", so a themed scene must be
// registered under exactly that form.
std::string ThemeAssetCollection::GetSceneName(const std::string& defaultSceneName) const {
  return defaultSceneName + "_" + m_name;
}
