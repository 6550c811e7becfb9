#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/render_asset_loaders.h"
#include "engine/render/sprite.h"
#include "tests/support/test_world.h"
#include "tests/tools/baker_fixture.h"

namespace baker_test {
namespace {

using engine::LogType;

// Zero by default, so a picture that cannot be read fails a "wider than 0" check without a flag of
// its own.
struct PictureSize {
  int width = 0;
  int height = 0;
};

// Size of a PNG file, or 0 × 0 when it is missing or not a picture.
PictureSize SizeOf(const fs::path& file) {
  PictureSize size;
  int channels = 0;
  // stbi_info reads the header without decoding the pixels. On failure a fresh zero pair goes
  // back, not whatever size holds by then.
  if (!stbi_info(file.c_str(), &size.width, &size.height, &channels)) return {};
  return size;
}

// Maps the path of a regular file, relative to the folder and with forward slashes, to its bytes.
// Relative paths are what make two packages in different temporary folders comparable. The folder
// has to exist, since the iterator throws otherwise.
std::map<std::string, std::string> ReadTree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).generic_string()] = ReadBytes(entry.path());
  }
  return files;
}

TEST(BakerPackage, SameSourcesBakeByteIdenticalPackages) {
  LogCapture log;
  TempFolder first;
  TempFolder second;
  auto a = Bake(RealContent(), first.path(), true);
  auto b = Bake(RealContent(), second.path(), true);
  ASSERT_TRUE(a.ok);
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(a.files, b.files);
  auto treeA = ReadTree(first.path());
  auto treeB = ReadTree(second.path());
  ASSERT_EQ(treeA.size(), treeB.size());
  // Ties the reported list to the disk: a file written but not reported, or reported twice, makes
  // the counts differ.
  ASSERT_EQ(treeA.size(), a.files.size());
  for (const auto& [path, bytes] : treeA) {
    // Checked before treeB[path], which would insert an empty entry for a path it lacks.
    ASSERT_TRUE(treeB.count(path)) << path;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of both files; the
    // path is enough.
    EXPECT_TRUE(bytes == treeB[path]) << path << " differs";
  }
  // The streamed front() is evaluated only when the check fails, so it does not run on an empty
  // list.
  EXPECT_TRUE(log.Of(LogType::Warning).empty()) << log.Of(LogType::Warning).front();
}

TEST(BakerPackage, EveryRowHasItsPictureAndItsThumbnailInItsCategoryAtlas) {
  LogCapture log;
  TempFolder package;
  ASSERT_TRUE(Bake(RealContent(), package.path(), true).ok);
  Database db(package.path() / "database.db");

  std::map<std::string, std::string> paths;  // category id -> path
  for (const auto& row : db.Query("SELECT id, path FROM CosmeticCategoryData")) paths[row[0]] = row[1];
  // Categories 61 to 66 have their thumbnails in the atlas of category 5: an item of category 63
  // gives paths.at("5"), an item of category 7 the path of 7 itself. An id without a row makes
  // at() throw.
  auto atlasPathOf = [&](const std::string& category) {
    int id = std::stoi(category);
    return paths.at(id == 5 || (id >= 61 && id <= 66) ? "5" : category);
  };

  // An atlas is loaded at the first item that needs it. Sprites are counted by atlas path and not
  // by category, so the items of 5 and of 61 to 66 add up to one number.
  std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> atlases;
  std::map<std::string, int> expectedSprites;
  for (const auto& row : db.Query("SELECT id, filename, category_id FROM CosmeticItemData")) {
    SCOPED_TRACE(row[0] + " " + row[1]);
    fs::path picture = package.path() / "CosmeticsRes" / paths.at(row[2]) / (row[1] + ".png");
    PictureSize size = SizeOf(picture);
    EXPECT_GT(size.width, 0) << picture;

    std::string atlasPath = atlasPathOf(row[2]);
    // A failed load leaves a null entry behind, so the failure is reported once and later items of
    // the same atlas are skipped.
    if (!atlases.count(atlasPath)) {
      std::string reason;
      atlases[atlasPath] = engine::LoadSpriteAtlasFile(
          package.path() / "CosmeticsThumbnailRes" / (atlasPath + ".atlas.json"), reason);
      EXPECT_TRUE(atlases[atlasPath]) << atlasPath << ": " << reason;
    }
    ++expectedSprites[atlasPath];
    if (!atlases[atlasPath]) continue;
    auto sprite = atlases[atlasPath]->GetSprite(row[1]);
    ASSERT_TRUE(sprite) << "no thumbnail in " << atlasPath;
    EXPECT_GE(sprite->rect().width, 64.f);
    EXPECT_LE(sprite->rect().width, 200.f) << "an inventory cell is 200 pixels";
    EXPECT_LE(sprite->rect().height, 200.f);
  }
  // Nothing else is packed, and the sub-categories of face decorations have no atlas.
  for (const auto& [path, atlas] : atlases) {
    if (atlas) {
      // The rows found their sprites above, so a higher count here means a sprite that no row
      // asked for.
      EXPECT_EQ(atlas->spriteCount(), expectedSprites[path]) << path;
    }
  }
  for (int sub = 61; sub <= 66; ++sub) {
    // A sub-category's own path is still used for its full pictures, only not for an atlas.
    EXPECT_FALSE(fs::exists(package.path() / "CosmeticsThumbnailRes" / (paths.at(std::to_string(sub)) + ".atlas.json")));
  }

  for (const auto& [id, path] : paths) {
    EXPECT_EQ(SizeOf(package.path() / "CategoriesIcons" / (path + ".png")).width, 96) << path;
  }
  for (const auto& id : db.Column("SELECT id FROM CollectionData")) {
    EXPECT_GT(SizeOf(package.path() / "CollectionThumbnailRes" / ("set_" + id + ".png")).width, 0) << id;
  }
  for (const char* mark : {"ic_empty", "no_item"}) {
    EXPECT_GT(SizeOf(package.path() / "CosmeticsRes" / (std::string(mark) + ".png")).width, 0) << mark;
  }
  EXPECT_EQ(SizeOf(package.path() / "CosmeticsRes" / "background" / "background_600.png").height, 1920);
  EXPECT_TRUE(log.Of(LogType::Warning).empty()) << log.Of(LogType::Warning).front();

  // For a person to look at.
  fs::path artifacts = TestWorld::ArtifactsFolder() / "baker";
  fs::create_directories(artifacts);
  for (const char* file : {"CosmeticsThumbnailRes/face_deco.png", "CosmeticsThumbnailRes/dress.png",
                           "CollectionThumbnailRes/set_3.png", "CategoriesIcons/hair_f.png",
                           "CosmeticsRes/background/background_600.png", "CosmeticsRes/skirt/skirt_331.png"}) {
    // The folder part is dropped, so the names in the list have to differ. Without
    // overwrite_existing the copy would throw on files left by an earlier run.
    fs::copy_file(package.path() / file, artifacts / fs::path(file).filename(), fs::copy_options::overwrite_existing);
  }
}

TEST(BakerPackage, HandMadeArtReplacesThePlaceholderAndStrayArtIsReported) {
  LogCapture log;
  TempFolder folder;
  fs::path content = FixtureContent().Write(folder.path() / "content", true);
  const std::string wide =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"100\"><rect width=\"300\" height=\"100\" "
      "fill=\"#FF0000\"/></svg>";
  WriteText(content / "art" / "CosmeticsRes" / "hats" / "hat_380.svg", wide);
  WriteText(content / "art" / "CategoriesIcons" / "hats.svg", wide);
  WriteText(content / "art" / "CosmeticsRes" / "hats" / "hat_999.svg", wide);
  WriteText(content / "art" / "CosmeticsRes" / "hats" / "hat_381.svg", "<svg broken");

  fs::path package = folder.path() / "package";
  ASSERT_TRUE(Bake(content, package, true, true).ok);

  PictureSize picture = SizeOf(package / "CosmeticsRes" / "hats" / "hat_380.png");
  EXPECT_EQ(picture.width, 300);
  EXPECT_EQ(picture.height, 100);
  std::string reason;
  auto atlas = engine::LoadSpriteAtlasFile(package / "CosmeticsThumbnailRes" / "hats.atlas.json", reason);
  ASSERT_TRUE(atlas) << reason;
  // On a card of the one thumbnail size, whatever the drawing's own size.
  EXPECT_EQ(atlas->GetSprite("hat_380")->rect().width, 200.f);
  EXPECT_EQ(atlas->GetSprite("hat_380")->rect().height, 200.f);
  EXPECT_EQ(SizeOf(package / "CategoriesIcons" / "hats.png").width, 300);

  // A broken drawing falls back to the placeholder, with a warning naming the file.
  EXPECT_EQ(SizeOf(package / "CosmeticsRes" / "hats" / "hat_381.png").width, 256);
  EXPECT_TRUE(log.Has(LogType::Warning, "hat_381.svg"));
  EXPECT_TRUE(log.Has(LogType::Warning, "CosmeticsRes/hats/hat_999.svg: no picture of the package uses this file"));
  EXPECT_FALSE(fs::exists(package / "CosmeticsRes" / "hats" / "hat_999.png"));
}

// The fixture's items with a drawing each, so that it bakes with no placeholder.
fs::path FixtureWithArt(const fs::path& folder) {
  fs::path content = FixtureContent().Write(folder, true);
  const std::string disc =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><circle cx=\"50\" cy=\"50\" r=\"40\" "
      "fill=\"#33AA66\"/></svg>";
  for (const char* drawing : {"hats/hat_380", "hats/hat_381", "face/face_430", "eye_deco/eye_deco_450"}) {
    WriteText(content / "art" / "CosmeticsRes" / (std::string(drawing) + ".svg"), disc);
  }
  return content;
}

TEST(BakerPackage, APlaceholderOrAPictureWithWordsFailsTheBakeNamingItsItemAndSource) {
  const std::string words =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><circle cx=\"50\" cy=\"50\" r=\"40\"/>"
      "<text x=\"50\" y=\"90\">Freckles</text></svg>";
  struct Case {
    const char* name;
    std::string plantedFile;  // below the fixture's art/; removed when `text` is empty
    std::string text;
    std::vector<std::string> refused;
    std::vector<std::string> named;  // fragments of the error
  };
  const Case cases[] = {
      {"an item without art", "CosmeticsRes/hats/hat_381.svg", "",
       {"CosmeticsRes/hats/hat_381", "CosmeticsThumbnailRes/hats/hat_381"},
       {"item 381 (hat_381)", "placeholder", "art/CosmeticsRes/hats/hat_381.svg"}},
      {"an item's picture with a caption", "CosmeticsRes/face/face_430.svg", words,
       {"CosmeticsRes/face/face_430", "CosmeticsThumbnailRes/face/face_430"},
       {"art/CosmeticsRes/face/face_430.svg", "words"}},
      {"a thumbnail of its own with a caption", "CosmeticsThumbnailRes/hats/hat_380.svg", words,
       {"CosmeticsThumbnailRes/hats/hat_380"}, {"art/CosmeticsThumbnailRes/hats/hat_380.svg", "words"}},
      {"a screen picture with words", "UI/Title/sign.svg", words, {"UI/Title/sign"},
       {"art/UI/Title/sign.svg", "words"}},
      {"the set picture's card with a title", "templates/collection_set.svg", words, {"CollectionThumbnailRes/set_3"},
       {"templates/collection_set.svg", "words"}},
  };
  {
    LogCapture log;
    TempFolder folder;
    auto clean = Bake(FixtureWithArt(folder.path() / "content"), folder.path() / "package", true);
    EXPECT_TRUE(clean.ok);
    EXPECT_TRUE(clean.refused.empty()) << clean.refused.front();
    EXPECT_TRUE(log.Of(LogType::Error).empty()) << log.Of(LogType::Error).front();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    TempFolder folder;
    fs::path content = FixtureWithArt(folder.path() / "content");
    if (c.text.empty()) {
      fs::remove(content / "art" / c.plantedFile);
    } else {
      WriteText(content / "art" / c.plantedFile, c.text);
    }
    fs::path package = folder.path() / "package";
    auto result = Bake(content, package, true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.refused, c.refused);
    for (const auto& path : c.refused) EXPECT_FALSE(fs::exists(package / (path + ".png"))) << path;
    for (const auto& fragment : c.named) EXPECT_TRUE(log.Has(LogType::Error, fragment)) << fragment;

    // Drafts bake placeholder cards; words are refused all the same.
    LogCapture draftLog;
    auto draft = Bake(content, folder.path() / "draft", true, true);
    EXPECT_EQ(draft.ok, c.text.empty());
    if (c.text.empty()) {
      EXPECT_GT(SizeOf(folder.path() / "draft" / "CosmeticsRes" / "hats" / "hat_381.png").width, 0);
    }
  }
}

TEST(BakerPackage, EmptySlotItemsShowTheEmptyCellMark) {
  LogCapture log;
  TempFolder folder;
  fs::path package = folder.path() / "package";
  ASSERT_TRUE(Bake(FixtureWithArt(folder.path() / "content"), package, true).ok);
  // Item 7 (0_hats) has no drawing of its own: its picture is the mark, at the mark's size.
  PictureSize mark = SizeOf(package / "CosmeticsRes" / "ic_empty.png");
  PictureSize empty = SizeOf(package / "CosmeticsRes" / "hats" / "0_hats.png");
  EXPECT_GT(mark.width, 0);
  EXPECT_EQ(empty.width, mark.width);
  EXPECT_EQ(empty.height, mark.height);
  EXPECT_EQ(ReadBytes(package / "CosmeticsRes" / "hats" / "0_hats.png"), ReadBytes(package / "CosmeticsRes" / "ic_empty.png"));
}

TEST(BakerPackage, FreePicturesAndDataFilesKeepTheirPathsAndDesignGuidesStayOut) {
  LogCapture log;
  TempFolder folder;
  fs::path content = FixtureContent().Write(folder.path() / "content", true);
  const std::string panel =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\"><rect width=\"64\" height=\"48\" "
      "rx=\"16\" fill=\"#FFDDEE\"/></svg>";
  WriteText(content / "art" / "UI" / "panel.svg", panel);
  WriteText(content / "art" / "UI" / "panel.sprite.json", "{\"border\": [16, 16, 16, 16]}");
  WriteText(content / "art" / "CosmeticsRes" / "hats" / "hat_380.sprite.json", "{\"pivot\": [0.5, 0]}");
  WriteText(content / "art" / "doll" / "guide.svg", panel);
  WriteText(content / "art" / "doll" / "notes.json", "{}");

  fs::path package = folder.path() / "package";
  WriteText(package / "UI" / "stale.png", "left by an older bake");
  auto result = Bake(content, package, true, true);
  ASSERT_TRUE(result.ok);

  PictureSize picture = SizeOf(package / "UI" / "panel.png");
  EXPECT_EQ(picture.width, 64);
  EXPECT_EQ(picture.height, 48);
  EXPECT_EQ(ReadBytes(package / "UI" / "panel.sprite.json"), "{\"border\": [16, 16, 16, 16]}");
  EXPECT_TRUE(fs::exists(package / "CosmeticsRes" / "hats" / "hat_380.sprite.json"));
  EXPECT_FALSE(fs::exists(package / "UI" / "stale.png"));
  EXPECT_FALSE(fs::exists(package / "doll"));
  EXPECT_FALSE(log.Has(LogType::Warning, "panel.svg"));
  EXPECT_FALSE(log.Has(LogType::Warning, "guide.svg"));
}

TEST(BakerPackage, ABakeReplacesWhatTheLastOneLeft) {
  LogCapture log;
  TempFolder folder;
  FixtureContent content;
  fs::path package = folder.path() / "package";
  ASSERT_TRUE(Bake(content.Write(folder.path() / "first", true), package, true, true).ok);
  ASSERT_TRUE(fs::exists(package / "CosmeticsRes" / "hats" / "hat_381.png"));
  WriteText(package / "CosmeticsThumbnailRes" / "old.atlas.json", "{}");
  WriteText(package / "localize.db", "someone else's");

  content.Replace("CosmeticItemData",
                  "id\tcategory_id\tfilename\tacquire_method\n"
                  "101\tcurrency\tcoin\tNone\n"
                  "380\that\that_380\tFree\n"
                  "450\teyesDeco\teye_deco_450\tCollectionShop\n");
  content.Replace("GachaItemData", "id\titem_id\n1\t101\n");
  auto result = Bake(content.Write(folder.path() / "second", true), package, true, true);
  ASSERT_TRUE(result.ok);
  EXPECT_FALSE(fs::exists(package / "CosmeticsRes" / "hats" / "hat_381.png"));
  EXPECT_FALSE(fs::exists(package / "CosmeticsThumbnailRes" / "old.atlas.json"));
  EXPECT_TRUE(fs::exists(package / "localize.db")) << "files of other bakes stay";
  EXPECT_EQ(ReadTree(package).size(), result.files.size() + 1);
}

}  // namespace
}  // namespace baker_test
