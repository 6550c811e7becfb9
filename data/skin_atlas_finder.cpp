/*
 * Swaps placeholder textures for real ones in the rig's materials as items ask for them, and swaps
 * them back on request or on quit. FindAtlas looks an item's atlas names up in a name index of the
 * materials and records each success in a list and a name set. RestoreDummyTextures walks that
 * list and then empties both.
 */
#include "data/skin_atlas_finder.h"

#include "data/cosmetic_item_data.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"

namespace {

// Atlas names start with the rig's folder "Quill2" and a separator; the textures live under
// "SpineAssets/Others" without it.
constexpr size_t kAtlasFolderPrefix = 7;

}  // namespace

void SkinAtlasFinder::FindAtlas(const CosmeticItemData& itemData) {
  // The index is built once, so atlas assets must be in place before the first call; materials
  // added later are not found.
  if (!m_materialsFilled) {
    for (const SkinAtlasAsset& asset : _atlasAssets)
      for (const auto& material : asset.materials)
        if (material) materialsDict.emplace(material->name(), material);
    m_materialsFilled = true;
  }
  const std::vector<std::string>* atlasNames = itemData.GetAtlasPaths();
  if (atlasNames == nullptr) return;
  for (const std::string& atlasName : *atlasNames) {
    auto found = materialsDict.find(atlasName);
    if (found == materialsDict.end() || m_loadedNames.count(atlasName) > 0) continue;
    // The prefix is six letters plus the separator, so "Quill2/Hat" loads
    // "SpineAssets/Others/Hat".
    const std::string path = std::string(materialTexturesPath) + "/Others/" +
                             (atlasName.size() > kAtlasFolderPrefix ? atlasName.substr(kAtlasFolderPrefix) : std::string());
    auto texture = engine::Resources::Load<engine::Texture2D>(path);
    if (!texture) {
      engine::Debug::LogError("Texture not found at path " + path);
      // The name is not recorded as loaded, so the next item that needs it tries again.
      continue;
    }
    found->second->SetMainTexture(texture);
    loadedMaterials.push_back(found->second);
    m_loadedNames.insert(atlasName);
    engine::Debug::Log("Loaded texture " + texture->name + " in " + atlasName + " for " + itemData.ToString());
  }
}

void SkinAtlasFinder::RestoreDummyTextures() {
  std::string restored;
  for (const auto& material : loadedMaterials) {
    std::shared_ptr<engine::Texture2D> current = material->mainTexture();
    const std::string currentName = current ? current->name : std::string();
    bool replaced = false;
    for (const auto& dummy : dummyTextures) {
      // The real texture is matched to its placeholder by name alone, so the two must be named
      // alike.
      if (dummy && dummy->name == currentName) {
        material->SetMainTexture(dummy);
        restored += currentName + ", ";
        replaced = true;
        break;
      }
    }
    if (!replaced) engine::Debug::LogWarning("No placeholder texture named " + currentName + " for material " + material->name());
  }
  // With both records empty, a later FindAtlas loads the textures again; the name index stays
  // filled.
  loadedMaterials.clear();
  m_loadedNames.clear();
  engine::Debug::Log("Restored dummy texture for these materials: " + restored);
}

bool SkinAtlasFinder::IsLoaded(const std::string& materialName) const { return m_loadedNames.count(materialName) > 0; }

void SkinAtlasFinder::OnApplicationQuit() { RestoreDummyTextures(); }
