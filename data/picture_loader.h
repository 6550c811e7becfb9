#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/async_result.h"
#include "data/catalogue_enums.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

namespace engine {
class Sprite;
class SpriteAtlas;
}  // namespace engine

class CosmeticItemData;

// Item pictures, item thumbnails from one atlas per category, and collection set pictures.
// Thumbnail atlases stay loaded once used. Every callback runs exactly once, with nothing
// when the picture cannot be had.
class PictureLoader : public engine::Singleton<PictureLoader> {
 public:
  static constexpr const char* kTemplate = "PictureLoader";
  using SpriteCallback = std::function<void(std::shared_ptr<engine::Sprite>)>;

  // "CosmeticsRes/<category path>/<filename>", at once.
  static std::shared_ptr<engine::Sprite> GetItemSprite(const CosmeticItemData& itemData, SpriteCallback callback = nullptr);
  // From the atlas of exactly this category, loaded at once when needed. An empty-slot name
  // answers nothing.
  static std::shared_ptr<engine::Sprite> GetItemThumbnail(const std::string& name, CosmeticCategories category,
                                                          SpriteCallback callback = nullptr);
  // From the atlas of the category's super-category (face decorations share face_deco's),
  // loaded in a later frame when needed; requests for one atlas share one load.
  static std::shared_ptr<AsyncResult<engine::Sprite>> GetItemThumbnailAsync(const std::string& name,
                                                                             CosmeticCategories category,
                                                                             SpriteCallback callback = nullptr);
  // "CollectionThumbnailRes/set_<id>", at once.
  static std::shared_ptr<engine::Sprite> GetCollectionSetThumbnail(int id, SpriteCallback callback = nullptr);

  // The loaded atlas of a category, or null.
  std::shared_ptr<engine::SpriteAtlas> LoadedAtlas(CosmeticCategories category) const;

 private:
  static engine::Routine AwaitAtlas(std::shared_ptr<engine::ResourceRequest> request, CosmeticCategories category,
                                    std::string atlasPath, std::string name, SpriteCallback callback,
                                    std::shared_ptr<AsyncResult<engine::Sprite>> done);

  std::map<CosmeticCategories, std::shared_ptr<engine::SpriteAtlas>> thumbnailAtlases;
  std::map<CosmeticCategories, std::shared_ptr<engine::ResourceRequest>> thumbnailResourceRequests;
};
