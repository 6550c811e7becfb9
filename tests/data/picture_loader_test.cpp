/*
 * Tests how PictureLoader finds thumbnails, item pictures and collection set pictures in the
 * package folder. Thumbnails come from one atlas per category, either at once or through a request
 * that completes in a later frame, and a loaded atlas is kept for later calls. Each lookup returns
 * its result and also hands it to a callback, with null standing for failure. The fixture writes a
 * few small pictures, and its recorder collects the callbacks so that their number and order can
 * be checked. Asynchronous cases have to step the world before their answers arrive, unless the
 * atlas is already loaded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/picture_loader.h"
#include "data/sql_database_wrapper.h"
#include "engine/render/sprite.h"
#include "tests/data/data_test_support.h"

namespace {

using engine::LogType;
using engine::Sprite;

class PictureLoaderTest : public datatest::DataTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the pictures below are written into its package folder.
    DataTest::SetUp();
    datatest::WriteAtlas(tw().packagePath(), "CosmeticsThumbnailRes/eyes", {"eyes_01", "party_eyes"});
    datatest::WriteAtlas(tw().packagePath(), "CosmeticsThumbnailRes/face_deco", {"eyes_deco_01", "lip_deco_01"});
    datatest::WritePng(tw().packagePath() / "CosmeticsRes/eyes/eyes_01.png", 16, 16);
    // Twice as wide as the item picture, so the width tells which of the two was loaded. No
    // picture is written for set 4, which serves as the missing one.
    datatest::WritePng(tw().packagePath() / "CollectionThumbnailRes/set_3.png", 32, 16);
  }
  // Records every call of a callback.
  PictureLoader::SpriteCallback Recorder() {
    // Null results are stored too, so a failure counts as a call. The callback points at the
    // fixture and must not outlive it.
    return [this](std::shared_ptr<Sprite> sprite) { calls.push_back(sprite); };
  }
  std::vector<std::shared_ptr<Sprite>> calls;
};

TEST_F(PictureLoaderTest, ThumbnailsComeFromTheCategoryAtlasLoadedOnce) {
  auto sprite = PictureLoader::GetItemThumbnail("eyes_01", CosmeticCategories::eyes, Recorder());
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "eyes_01");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], sprite);
  auto atlas = PictureLoader::Instance()->LoadedAtlas(CosmeticCategories::eyes);
  ASSERT_NE(atlas, nullptr);
  EXPECT_NE(PictureLoader::GetItemThumbnail("party_eyes", CosmeticCategories::eyes), nullptr);
  // The same pointer after a second thumbnail means the atlas was not loaded again.
  EXPECT_EQ(PictureLoader::Instance()->LoadedAtlas(CosmeticCategories::eyes), atlas);
  EXPECT_EQ(PictureLoader::GetItemThumbnail("no_such_sprite", CosmeticCategories::eyes, Recorder()), nullptr);
  // The first request and the failed one make two. The one for "party_eyes" passed no callback.
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PictureLoaderTest, EveryFailureCallsBackOnceWithNothing) {
  // A null logged text means that the log is not checked for that case. The failures occur at
  // different stages: a name that stands for no picture, an atlas that is not in the package, and
  // a category without a row in the catalogue.
  struct Case {
    const char* name;
    std::string item;
    CosmeticCategories category;
    const char* logged;
  } cases[] = {
      {"empty-slot name", "0_eyes", CosmeticCategories::eyes, nullptr},
      {"no atlas", "cat", CosmeticCategories::pet, "Atlas does not exist at CosmeticsThumbnailRes/pet"},
      {"no category row", "hat_01", CosmeticCategories::hat, "Category data not found hat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    tw().ClearLogs();
    EXPECT_EQ(PictureLoader::GetItemThumbnail(c.item, c.category, Recorder()), nullptr);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], nullptr);
    if (c.logged) {
      EXPECT_TRUE(tw().Logged(LogType::Error, c.logged));
    }

    // The same request goes through the asynchronous route. The list is cleared so that the single
    // call counted below belongs to this request alone.
    calls.clear();
    auto done = PictureLoader::GetItemThumbnailAsync(c.item, c.category, Recorder());
    tw().Step(5);
    EXPECT_TRUE(done->isDone());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], done->result);
    EXPECT_EQ(done->result, nullptr);
  }
}

// The two sub-categories have no atlas of their own. One is asked for directly and the other
// asynchronously, so both routes must map them to face_deco.
TEST_F(PictureLoaderTest, FaceDecorationSubCategoriesShareTheFaceDecoAtlas) {
  auto sprite = PictureLoader::GetItemThumbnail("eyes_deco_01", CosmeticCategories::eyesDeco, Recorder());
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "eyes_deco_01");
  auto done = PictureLoader::GetItemThumbnailAsync("lip_deco_01", CosmeticCategories::lipDeco, Recorder());
  tw().Step(5);
  ASSERT_TRUE(done->isDone());
  ASSERT_NE(done->result, nullptr);
  EXPECT_EQ(done->result->name(), "lip_deco_01");
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PictureLoaderTest, FaceDecorationsShareOneAsynchronousLoad) {
  // Odd requests ask for the eyes sprite and even ones for the lip sprite, all before the first
  // frame passes. They wait together for a single load, and each must still get its own sprite.
  std::vector<std::shared_ptr<AsyncResult<Sprite>>> requests;
  for (int i = 0; i < 10; ++i)
    requests.push_back(PictureLoader::GetItemThumbnailAsync(i % 2 ? "eyes_deco_01" : "lip_deco_01",
                                                            i % 2 ? CosmeticCategories::eyesDeco : CosmeticCategories::lipDeco,
                                                            Recorder()));
  for (const auto& request : requests) EXPECT_FALSE(request->isDone()) << "the atlas loads in a later frame";
  EXPECT_TRUE(calls.empty());
  tw().Step(4);
  ASSERT_EQ(calls.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(requests[i]->isDone());
    ASSERT_NE(requests[i]->result, nullptr);
    EXPECT_EQ(requests[i]->result->name(), i % 2 ? "eyes_deco_01" : "lip_deco_01");
  }
  // The atlas is kept under the parent category. The last check of this test confirms that nothing
  // is stored under eyesDeco.
  auto atlas = PictureLoader::Instance()->LoadedAtlas(CosmeticCategories::face_deco);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(requests[0]->result->texture(), requests[1]->result->texture()) << "one atlas for both";

  // Once loaded, the answer is there at once.
  calls.clear();
  // A sub-category not asked for before is answered without stepping the world, because the atlas
  // it shares is already loaded.
  auto again = PictureLoader::GetItemThumbnailAsync("eyes_deco_01", CosmeticCategories::foreheadDeco, Recorder());
  EXPECT_TRUE(again->isDone());
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(PictureLoader::Instance()->LoadedAtlas(CosmeticCategories::eyesDeco), nullptr);
}

TEST_F(PictureLoaderTest, AMissingAtlasCompletesEveryWaitingRequestWithNothing) {
  auto first = PictureLoader::GetItemThumbnailAsync("cat", CosmeticCategories::pet, Recorder());
  auto second = PictureLoader::GetItemThumbnailAsync("dog", CosmeticCategories::pet, Recorder());
  tw().Step(4);
  EXPECT_TRUE(first->isDone());
  EXPECT_TRUE(second->isDone());
  // Both waiting requests are answered, each with null, so no caller is left waiting for an atlas
  // that will never come.
  EXPECT_EQ(calls, (std::vector<std::shared_ptr<Sprite>>{nullptr, nullptr}));
  // The error is logged once for each waiting request, not once for the atlas.
  EXPECT_EQ(CountLogged(LogType::Error, "Atlas does not exist at CosmeticsThumbnailRes/pet"), 2);
}

TEST_F(PictureLoaderTest, ItemPicturesAndCollectionSets) {
  auto item = SQLDatabaseWrapper::GetCosmeticItemData(274);
  ASSERT_TRUE(item);
  // Item 274 leads to the picture 16 wide written in SetUp, whereas item 303 has none and gives
  // null.
  auto picture = PictureLoader::GetItemSprite(*item, Recorder());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->rect().width, 16.f);
  auto missing = SQLDatabaseWrapper::GetCosmeticItemData(303);
  EXPECT_EQ(PictureLoader::GetItemSprite(*missing, Recorder()), nullptr);
  auto set = PictureLoader::GetCollectionSetThumbnail(3, Recorder());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->rect().width, 32.f);
  EXPECT_EQ(PictureLoader::GetCollectionSetThumbnail(4, Recorder()), nullptr);
  // One call per lookup, in the order the lookups were made, with failures included as null.
  EXPECT_EQ(calls, (std::vector<std::shared_ptr<Sprite>>{picture, nullptr, set, nullptr}));
}

TEST_F(PictureLoaderTest, TheLoaderIsOneProcessWideObject) {
  PictureLoader* loader = PictureLoader::Instance();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(PictureLoader::Instance(), loader);
  EXPECT_EQ(loader->gameObject()->scene(), tw().world().PersistentScene());
}

}  // namespace
