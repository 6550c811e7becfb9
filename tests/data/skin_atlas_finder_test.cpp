/*
 * Checks how an item's atlas list makes shared materials trade their placeholder textures for ones
 * read from the package. The fixture writes real images, builds materials that start on
 * placeholders and plants both in the finder. Each test then passes a made-up item to FindAtlas
 * and compares the material's current texture with its placeholder, with help from the log and
 * IsLoaded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/cosmetic_item_data.h"
#include "data/skin_atlas_finder.h"
#include "engine/render/texture.h"
#include "tests/data/data_test_support.h"

namespace {

using engine::LogType;
using engine::Texture2D;

std::shared_ptr<Texture2D> Placeholder(const std::string& name) {
  auto texture = std::make_shared<Texture2D>(2, 2);
  texture->name = name;
  return texture;
}

class SkinAtlasFinderTest : public datatest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // The sizes differ from each other and from the 2x2 placeholders, so a width alone tells which
    // texture a material holds.
    datatest::WritePng(tw().packagePath() / "SpineAssets/Others/hair_front.png", 64, 32);
    datatest::WritePng(tw().packagePath() / "SpineAssets/Others/body.png", 16, 16);
    // The third name, wings, has a placeholder but no image in the package, which is what the
    // missing-texture test needs.
    for (const char* name : {"hair_front", "body", "wings"}) dummies.push_back(Placeholder(name));
    hair = std::make_shared<SkinAtlasMaterial>("Quill2/hair_front", dummies[0]);
    body = std::make_shared<SkinAtlasMaterial>("Quill2/body", dummies[1]);
    wings = std::make_shared<SkinAtlasMaterial>("Quill2/wings", dummies[2]);
    finder = SkinAtlasFinder::Instance();
    // Assigning whole containers replaces whatever the singleton held before.
    finder->_atlasAssets = {{"doll_a", {hair, body}}, {"doll_b", {wings}}};
    finder->dummyTextures = dummies;
  }
  static CosmeticItemData Item(int id, const std::string& atlases) {
    CosmeticItemData item;
    item.id = id;
    item.filename = "item_" + std::to_string(id);
    item.atlas_path = atlases;
    return item;
  }

  std::vector<std::shared_ptr<Texture2D>> dummies;
  std::shared_ptr<SkinAtlasMaterial> hair, body, wings;
  SkinAtlasFinder* finder = nullptr;
};

TEST_F(SkinAtlasFinderTest, ASharedMaterialLoadsItsTextureOnce) {
  // hair_front is named twice here and once more by item 581, yet the single log line counted at
  // the end covers all three mentions.
  finder->FindAtlas(Item(580, "Quill2/hair_front,Quill2/body,Quill2/hair_front"));
  EXPECT_EQ(hair->mainTexture()->width(), 64);
  EXPECT_EQ(body->mainTexture()->width(), 16);
  EXPECT_TRUE(tw().Logged(LogType::Log, "Loaded texture hair_front in Quill2/hair_front for 580:item_580"));
  auto loaded = hair->mainTexture();
  finder->FindAtlas(Item(581, "Quill2/hair_front"));
  EXPECT_EQ(hair->mainTexture(), loaded);
  EXPECT_EQ(CountLogged(LogType::Log, "Loaded texture hair_front"), 1);
}

TEST_F(SkinAtlasFinderTest, NamesThatAreNoRigMaterialsLoadNothingQuietly) {
  tw().ClearLogs();
  finder->FindAtlas(Item(1, "Quill2/unknown,Other/thing"));
  finder->FindAtlas(Item(2, ""));
  EXPECT_TRUE(tw().logs().empty());
  EXPECT_EQ(hair->mainTexture(), dummies[0]);
}

TEST_F(SkinAtlasFinderTest, AMissingTextureIsAnErrorAndLeavesThePlaceholder) {
  finder->FindAtlas(Item(3, "Quill2/wings"));
  EXPECT_TRUE(tw().Logged(LogType::Error, "Texture not found at path SpineAssets/Others/wings"));
  EXPECT_EQ(wings->mainTexture(), dummies[2]);
  EXPECT_FALSE(finder->IsLoaded("Quill2/wings"));
}

TEST_F(SkinAtlasFinderTest, QuittingPutsThePlaceholdersBack) {
  finder->FindAtlas(Item(4, "Quill2/hair_front,Quill2/body"));
  // Proves that a real texture was in place, since otherwise the checks after Quit would pass with
  // nothing restored.
  ASSERT_NE(hair->mainTexture(), dummies[0]);
  tw().world().Quit();
  EXPECT_EQ(hair->mainTexture(), dummies[0]);
  EXPECT_EQ(body->mainTexture(), dummies[1]);
  EXPECT_TRUE(tw().Logged(LogType::Log, "Restored dummy texture for these materials: hair_front, body, "));
  EXPECT_FALSE(finder->IsLoaded("Quill2/hair_front"));
}

}  // namespace
