#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/skin_atlas_material.h"
#include "engine/core/singleton.h"

namespace engine {
class Texture2D;
}

class CosmeticItemData;

// Loads the real texture of a split rig's material the first time a worn item needs it, and
// puts the placeholders back when the application quits.
class SkinAtlasFinder : public engine::Singleton<SkinAtlasFinder> {
 public:
  static constexpr const char* kTemplate = "SkinAtlasFinder";
  static constexpr const char* materialTexturesPath = "SpineAssets";

  // Set up by the template: the rig's atlases, and the placeholders (each named as the real
  // texture it stands for). Material names must be unique across the atlases.
  std::vector<SkinAtlasAsset> _atlasAssets;
  std::vector<std::shared_ptr<engine::Texture2D>> dummyTextures;

  // Loads the textures of the item's materials that are not loaded yet. A name that is no
  // material of the rig is skipped quietly; a missing texture is logged as an error.
  void FindAtlas(const CosmeticItemData& itemData);
  // Puts each loaded material's placeholder back (also done on quit).
  void RestoreDummyTextures();
  bool IsLoaded(const std::string& materialName) const;

  void OnApplicationQuit() override;

 private:
  std::map<std::string, std::shared_ptr<ISkinAtlasMaterial>> materialsDict;
  bool m_materialsFilled = false;
  std::vector<std::shared_ptr<ISkinAtlasMaterial>> loadedMaterials;  // in load order
  std::set<std::string> m_loadedNames;
};
