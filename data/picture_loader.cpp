/*
 * Turns items, categories and set ids into sprites by building resource paths and loading them.
 * Thumbnails go through a map of atlases keyed by super-category, which the immediate and the
 * asynchronous lookups both read and fill, so an atlas loaded by one serves the other. The
 * asynchronous path also keeps its load requests by category and finishes in AwaitAtlas. Results
 * pass through Answer on success and failure alike, which is how the callback and the returned
 * value stay the same.
 */
#include "data/picture_loader.h"

#include <typeindex>

#include "data/cosmetic_category_data.h"
#include "data/cosmetic_item_data.h"
#include "data/sql_database_wrapper.h"
#include "engine/core/debug.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"

namespace {

// Runs the callback, if any, before returning, so with an immediate lookup the callback has
// finished by the time the caller gets the sprite.
std::shared_ptr<engine::Sprite> Answer(const PictureLoader::SpriteCallback& callback, std::shared_ptr<engine::Sprite> sprite) {
  if (callback) callback(sprite);
  return sprite;
}

// The row supplies the folder part of the resource path, so without it nothing can be loaded and
// the callers answer null.
std::optional<CosmeticCategoryData> CategoryRow(CosmeticCategories category) {
  std::optional<CosmeticCategoryData> row = SQLDatabaseWrapper::GetCosmeticCategoryData(category);
  if (!row) engine::Debug::LogError("Category data not found " + CategoryName(category));
  return row;
}

std::shared_ptr<engine::Sprite> SpriteOf(const std::shared_ptr<engine::SpriteAtlas>& atlas, const std::string& name) {
  return atlas ? atlas->GetSprite(name) : nullptr;
}

}  // namespace

std::shared_ptr<engine::Sprite> PictureLoader::GetItemSprite(const CosmeticItemData& itemData, SpriteCallback callback) {
  std::optional<CosmeticCategoryData> category = CategoryRow(itemData.GetItemCategory());
  if (!category) return Answer(callback, nullptr);
  return Answer(callback, engine::Resources::Load<engine::Sprite>("CosmeticsRes/" + category->path + "/" + itemData.filename));
}

std::shared_ptr<engine::Sprite> PictureLoader::GetItemThumbnail(const std::string& name, CosmeticCategories category,
                                                                SpriteCallback callback) {
  // The face decorations' sub-categories have no atlases of their own: they share face_deco's.
  category = CosmeticCategoryData::GetSuperCategory(category);
  // Tested before the database lookup, so an empty slot is answered without needing a category row
  // or an atlas.
  if (CosmeticItemData::IsEmptySlot(name)) return Answer(callback, nullptr);
  std::optional<CosmeticCategoryData> row = CategoryRow(category);
  if (!row) return Answer(callback, nullptr);
  PictureLoader* loader = Instance();
  if (loader == nullptr) return Answer(callback, nullptr);
  // The subscript inserts a null entry when the category is new, and `atlas` refers to that map
  // slot, so assigning to it below fills the cache.
  auto& atlas = loader->thumbnailAtlases[category];
  if (!atlas) {
    const std::string path = "CosmeticsThumbnailRes/" + row->path;
    // The static cast is unchecked and relies on the load answering the type asked for by its type
    // id.
    atlas = std::static_pointer_cast<engine::SpriteAtlas>(
        engine::Resources::Current().LoadErased(typeid(engine::SpriteAtlas), path, false));
    if (!atlas) {
      // The null entry must go: the asynchronous lookup takes any entry it finds as a loaded
      // atlas. Removing it also lets the next call try the load again. `atlas` dangles from here
      // on.
      loader->thumbnailAtlases.erase(category);
      engine::Debug::LogError("Atlas does not exist at " + path);
      return Answer(callback, nullptr);
    }
  }
  return Answer(callback, SpriteOf(atlas, name));
}

std::shared_ptr<AsyncResult<engine::Sprite>> PictureLoader::GetItemThumbnailAsync(const std::string& name,
                                                                                   CosmeticCategories category,
                                                                                   SpriteCallback callback) {
  category = CosmeticCategoryData::GetSuperCategory(category);
  if (CosmeticItemData::IsEmptySlot(name)) return AsyncResult<engine::Sprite>::Finished(Answer(callback, nullptr));
  std::optional<CosmeticCategoryData> row = CategoryRow(category);
  // A missing row and a missing loader both end as a null loader, so one check covers them and
  // `row` can be dereferenced below.
  PictureLoader* loader = row ? Instance() : nullptr;
  if (loader == nullptr) return AsyncResult<engine::Sprite>::Finished(Answer(callback, nullptr));
  if (auto found = loader->thumbnailAtlases.find(category); found != loader->thumbnailAtlases.end())
    return AsyncResult<engine::Sprite>::Finished(Answer(callback, SpriteOf(found->second, name)));

  const std::string path = "CosmeticsThumbnailRes/" + row->path;
  // The first call for a category starts the load; later ones wait on the same request, each with
  // its own routine, name and result.
  auto& request = loader->thumbnailResourceRequests[category];
  if (!request) request = engine::Resources::LoadAsync<engine::SpriteAtlas>(path);
  auto done = std::make_shared<AsyncResult<engine::Sprite>>();
  engine::StartTask(AwaitAtlas(request, category, path, name, std::move(callback), done));
  return done;
}

// Polls the request until it is done, then answers one caller. The parameters are taken by value
// because the coroutine outlives the call that started it, and references would dangle after the
// first suspension. Several routines may wait for one atlas; emplace keeps the entry that is
// already there.
engine::Routine PictureLoader::AwaitAtlas(std::shared_ptr<engine::ResourceRequest> request, CosmeticCategories category,
                                          std::string atlasPath, std::string name, SpriteCallback callback,
                                          std::shared_ptr<AsyncResult<engine::Sprite>> done) {
  while (!request->isDone()) co_await engine::Delay(20);
  std::shared_ptr<engine::SpriteAtlas> atlas = request->asset<engine::SpriteAtlas>();
  if (!atlas) {
    engine::Debug::LogError("Atlas does not exist at " + atlasPath);
    done->Finish(Answer(callback, nullptr));
    co_return;
  }
  // The object may be gone when the world ended meanwhile; the answer stands regardless.
  if (PictureLoader* loader = InstanceIfExists()) loader->thumbnailAtlases.emplace(category, atlas);
  // The sprite comes from the local pointer, so it does not need the loader. The callback returns
  // before `done` is finished.
  done->Finish(Answer(callback, SpriteOf(atlas, name)));
}

std::shared_ptr<engine::Sprite> PictureLoader::GetCollectionSetThumbnail(int id, SpriteCallback callback) {
  return Answer(callback, engine::Resources::Load<engine::Sprite>(std::string("CollectionThumbnailRes/set_") + std::to_string(id)));
}

// Only looks in the cache and never starts a load.
std::shared_ptr<engine::SpriteAtlas> PictureLoader::LoadedAtlas(CosmeticCategories category) const {
  auto it = thumbnailAtlases.find(category);
  return it == thumbnailAtlases.end() ? nullptr : it->second;
}
