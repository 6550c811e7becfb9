#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/core/resources.h"
#include "engine/render/cpu_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/sampling_pixels.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

class RenderAssetsTest : public RenderTest {
 protected:
  // Creates the parent folders first, since an ofstream does not make them. Binary mode keeps the
  // bytes as given, and the temporary stream closes at the end of its statement, so the file is
  // complete before a load reads it.
  void WriteText(const std::string& relative, const std::string& text) {
    std::filesystem::path file = tw.packagePath() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
  // failed but runs on.
  void WritePicture(const std::string& relative, const Texture2D& texture) {
    ASSERT_TRUE(WritePNG((tw.packagePath() / relative).string(), texture));
  }
  int Count(LogType type, const std::string& part) const {
    int count = 0;
    for (const auto& entry : tw.logs())
      if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
    return count;
  }
  // The empty text is found in every message, so this counts each entry of type Error. Warnings
  // and exceptions are not included.
  int Errors() const { return Count(LogType::Error, ""); }
};

TEST_F(RenderAssetsTest, PicturesLoadAsSharedTexturesAndWholeSprites) {
  Texture2D coin(40, 20);
  coin.Fill(Color32{250, 200, 0, 255});
  WritePicture("Pictures/coin.png", coin);

  auto texture = Resources::Load<Texture2D>("Pictures/coin");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "coin");
  EXPECT_EQ(texture->width(), 40);
  // The last pixel of the last row, which shows that the full 40x20 area survived the trip through
  // the PNG.
  EXPECT_EQ(texture->GetPixel32(39, 19), (Color32{250, 200, 0, 255}));
  EXPECT_EQ(Resources::Load<Texture2D>("Pictures/coin"), texture) << "loaded once, shared";

  auto sprite = Resources::Load<Sprite>("Pictures/coin");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "coin");
  EXPECT_EQ(sprite->rect(), (Rect{0, 0, 40, 20}));
  EXPECT_EQ(sprite->pivot(), (Vector2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100.f);
  // 40 pixels at 100 pixels per unit make 0.4 units.
  EXPECT_FLOAT_EQ(sprite->bounds().size.x, 0.4f);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(RenderAssetsTest, ASidecarSetsPivotBorderAndScale) {
  Texture2D panel(30, 30);
  WritePicture("UI/panel.png", panel);
  // The border is listed as left, bottom, right, top; four different numbers make a mixed-up order
  // show.
  WriteText("UI/panel.sprite.json", R"({"pivot": [0, 1], "border": [1, 2, 3, 4], "pixelsPerUnit": 50})");
  WritePicture("UI/odd.png", panel);
  // Both settings are wrong in their own way: a word where a pair belongs, and two border numbers
  // where four belong. Each one costs a warning, hence the two counted below.
  WriteText("UI/odd.sprite.json", R"({"pivot": "middle", "border": [1, 2]})");

  auto sprite = Resources::Load<Sprite>("UI/panel");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->pivot(), (Vector2{0, 1}));
  EXPECT_FLOAT_EQ(sprite->border.left, 1);
  EXPECT_FLOAT_EQ(sprite->border.bottom, 2);
  EXPECT_FLOAT_EQ(sprite->border.right, 3);
  EXPECT_FLOAT_EQ(sprite->border.top, 4);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 50);
  // 30 pixels at 50 per unit give a side of 0.6. With the pivot in the top-left corner the sprite
  // lies right of and below its origin, so the centre is at (0.3, -0.3).
  Bounds bounds = sprite->bounds();
  EXPECT_FLOAT_EQ(bounds.center.x, 0.3f);
  EXPECT_FLOAT_EQ(bounds.center.y, -0.3f);

  auto odd = Resources::Load<Sprite>("UI/odd");
  ASSERT_NE(odd, nullptr) << "bad settings fall back to the defaults";
  EXPECT_EQ(odd->pivot(), (Vector2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(odd->border.left, 0);
  EXPECT_EQ(Count(LogType::Warning, "odd.sprite.json"), 2);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(RenderAssetsTest, AnAtlasIndexNamesRectanglesFromTheTopOfItsPicture) {
  // 64x32: the file's top-left quarter red, its bottom-right quarter blue.
  Texture2D picture(64, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      if (x < 32 && y >= 16) picture.SetPixel32(x, y, kRed);
      if (x >= 32 && y < 16) picture.SetPixel32(x, y, kBlue);
    }
  WritePicture("Atlases/icons.png", picture);
  // Index rectangles are x, y, width, height with y measured down from the top. The third entry
  // runs to x 70 in a picture 64 wide and the fourth has no name; both are dropped while the rest
  // of the atlas still loads.
  WriteText("Atlases/icons.atlas.json", R"({
    "pixelsPerUnit": 32,
    "sprites": [
      {"name": "star", "rect": [0, 0, 32, 16], "pivot": [0.5, 0]},
      {"name": "heart", "rect": [32, 16, 32, 16], "border": [4, 4, 4, 4], "pixelsPerUnit": 16},
      {"name": "outside", "rect": [60, 0, 10, 10]},
      {"rect": [0, 0, 1, 1]}
    ]})");

  auto atlas = Resources::Load<SpriteAtlas>("Atlases/icons");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->name(), "icons");
  EXPECT_EQ(atlas->spriteCount(), 2);
  auto star = atlas->GetSprite("star");
  auto heart = atlas->GetSprite("heart");
  ASSERT_NE(star, nullptr);
  ASSERT_NE(heart, nullptr);
  EXPECT_EQ(atlas->GetSprite("outside"), nullptr);
  // Sprite rectangles count y from the bottom, so y is turned over as height - y - h: 32 - 0 - 16
  // = 16 for the star and 32 - 16 - 16 = 0 for the heart.
  EXPECT_EQ(star->rect(), (Rect{0, 16, 32, 16}));
  EXPECT_EQ(heart->rect(), (Rect{32, 0, 32, 16}));
  EXPECT_EQ(star->pivot(), (Vector2{0.5f, 0}));
  EXPECT_FLOAT_EQ(star->pixelsPerUnit(), 32) << "the index's default";
  EXPECT_FLOAT_EQ(heart->pixelsPerUnit(), 16);
  EXPECT_FLOAT_EQ(heart->border.top, 4);
  EXPECT_EQ(star->texture(), heart->texture()) << "one picture for the whole atlas";
  // Three pixels in from each rectangle's corner: (3, 19) falls in the red quarter and (35, 3) in
  // the blue one.
  EXPECT_EQ(star->texture()->GetPixel32(static_cast<int>(star->rect().x) + 3, static_cast<int>(star->rect().y) + 3), kRed);
  EXPECT_EQ(heart->texture()->GetPixel32(static_cast<int>(heart->rect().x) + 3, static_cast<int>(heart->rect().y) + 3), kBlue);
  auto sprites = atlas->GetSprites();
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0]->name(), "heart") << "sorted by name";
  EXPECT_EQ(Count(LogType::Warning, "'outside'"), 1);
  // Entries are counted from 0, so the nameless fourth one is sprite 3.
  EXPECT_EQ(Count(LogType::Warning, "sprite 3 skipped"), 1);
  EXPECT_EQ(Errors(), 0);

  // Drawn, the star shows its red.
  MakeCamera();
  // At 32 pixels per unit the star is 1 by 0.5 units, or 10 by 5 screen pixels. Its pivot is at
  // the bottom middle, so it covers x 49 to 58 and y 96 to 100, which includes the probe.
  MakeSprite("star", star, {0, 0, 0});
  EXPECT_TRUE(Near(Frame()->GetPixel32(54, 100), kRed));
}

TEST_F(RenderAssetsTest, BrokenPicturesAndAtlasesLogOneErrorNamingThePathAndDrawNothing) {
  // The PNG signature followed by plain text, so the file looks like a picture at its start but
  // cannot be decoded.
  WriteText("Pictures/corrupt.png", "\x89PNG\r\n\x1a\n and the rest is missing");
  WriteText("Atlases/broken.atlas.json", "{ \"sprites\": [ {");
  WriteText("Atlases/lonely.atlas.json", R"({"sprites": []})");
  WriteText("Atlases/nolist.atlas.json", R"({"sprite": []})");
  struct Case {
    const char* what;
    std::function<bool()> loadsNull;
    const char* file;
    const char* reason;  // also in the error
  };
  const std::vector<Case> cases{
      {"corrupt texture", [] { return Resources::Load<Texture2D>("Pictures/corrupt") == nullptr; }, "corrupt.png", "corrupt.png"},
      {"corrupt sprite", [] { return Resources::Load<Sprite>("Pictures/corrupt") == nullptr; }, "corrupt.png",
       "corrupt.png"},
      {"atlas of bad JSON", [] { return Resources::Load<SpriteAtlas>("Atlases/broken") == nullptr; }, "broken.atlas.json",
       "not valid JSON"},
      {"atlas without its picture", [] { return Resources::Load<SpriteAtlas>("Atlases/lonely") == nullptr; },
       "lonely.atlas.json", "lonely.png"},
      {"atlas without a sprite list", [] { return Resources::Load<SpriteAtlas>("Atlases/nolist") == nullptr; },
       "nolist.atlas.json", "no \"sprites\" list"},
  };
  // The log is emptied for each case so that the counts belong to it alone. Two loads with one
  // error between them show that a repeated request for a broken asset stays null without logging
  // again.
  for (const Case& c : cases) {
    tw.ClearLogs();
    EXPECT_TRUE(c.loadsNull()) << c.what;
    EXPECT_TRUE(c.loadsNull()) << c.what << ", asked again";
    EXPECT_EQ(Errors(), 1) << c.what;
    EXPECT_EQ(Count(LogType::Error, c.file), 1) << c.what;
    EXPECT_EQ(Count(LogType::Error, c.reason), 1) << c.what;
  }

  // A missing picture answers null with the path named (Resources reports it as a warning).
  tw.ClearLogs();
  EXPECT_EQ(Resources::Load<Sprite>("Pictures/absent"), nullptr);
  EXPECT_EQ(Resources::Load<Sprite>("Pictures/absent"), nullptr);
  EXPECT_EQ(Count(LogType::Warning, "Pictures/absent"), 1);
  EXPECT_EQ(Errors(), 0);

  MakeCamera();
  // A null sprite is assigned like any other, and the renderer must draw nothing for it.
  SpriteRenderer* renderer = MakeSprite("nothing", Resources::Load<Sprite>("Pictures/corrupt"), {0, 0, 0});
  EXPECT_EQ(renderer->sprite, nullptr);
  auto screen = Frame();
  for (int y = 0; y < kHeight; y += 8)
    for (int x = 0; x < kWidth; x += 8) ASSERT_EQ(screen->GetPixel32(x, y), kBlack) << x << ", " << y;
}

// The package's pictures decode on background threads: their size is there at once and
// their pixels when first looked at. A picture whose data breaks off after a good header
// is transparent, with one error naming it; one too large to keep is refused outright.
TEST_F(RenderAssetsTest, PicturesDecodeInTheBackgroundAndBrokenDataLeavesThemTransparent) {
  Texture2D noise(64, 64);
  uint32_t seed = 7;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      seed = seed * 1664525u + 1013904223u;
      noise.SetPixel32(x, y, Color32{uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), 255});
    }
  WritePicture("Pictures/noise.png", noise);
  std::vector<uint8_t> png = noise.EncodeToPNG();
  png.resize(png.size() / 2);
  WriteText("Pictures/cut.png", std::string(png.begin(), png.end()));
  WritePicture("Pictures/wide.png", Texture2D(9000, 1));

  std::vector<std::shared_ptr<Texture2D>> loaded;
  for (int i = 0; i < 6; ++i) {
    WritePicture("Pictures/copy" + std::to_string(i) + ".png", noise);
    loaded.push_back(Resources::Load<Texture2D>("Pictures/copy" + std::to_string(i)));
    ASSERT_NE(loaded.back(), nullptr);
    EXPECT_EQ(loaded.back()->width(), 64) << "the size comes from the header";
  }
  for (const auto& texture : loaded) EXPECT_EQ(texture->rawData(), noise.rawData()) << "every pixel as it was written";
  EXPECT_FALSE(loaded[0]->decoding());
  EXPECT_EQ(Errors(), 0);

  auto cut = Resources::Load<Sprite>("Pictures/cut");
  ASSERT_NE(cut, nullptr) << "its header reads";
  EXPECT_EQ(cut->texture()->width(), 64);
  MakeCamera();
  MakeSprite("cut", cut, {0, 0, 0})->transform()->SetLocalScale({10, 10, 1});
  const auto screen = Frame();
  EXPECT_EQ(screen->GetPixel32(54, 96), kBlack) << "a broken picture draws nothing";
  EXPECT_EQ(Count(LogType::Error, "cut.png' could not be decoded"), 1);
  Frame();
  EXPECT_EQ(Errors(), 1) << "once";

  EXPECT_EQ(Resources::Load<Texture2D>("Pictures/wide"), nullptr);
  EXPECT_EQ(Count(LogType::Error, "larger than 8192 on a side"), 1);
}

// A package picture comes with its conversion for the CPU renderer made on the decoding
// thread; drawn, it gives the pixels of the same picture converted as it is drawn.
TEST_F(RenderAssetsTest, APictureConvertedWhereItDecodedDrawsAsOneConvertedWhenDrawn) {
  Texture2D soft(48, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x)
      soft.SetPixel32(x, y, Color32{uint8_t(5 * x), uint8_t(6 * y), 200, uint8_t(std::min(255, 11 * (x + y)))});
  WritePicture("Pictures/soft.png", soft);
  auto loaded = Resources::Load<Sprite>("Pictures/soft");
  ASSERT_NE(loaded, nullptr);
  auto drawn = std::make_shared<Sprite>(LoadTextureFile((tw.packagePath() / "Pictures/soft.png").string()),
                                        Rect{0, 0, 48, 40});
  MakeCamera();
  MakeSprite("loaded", loaded, {-2.5f, 0, 0})->transform()->SetLocalScale({1.7f, 1.3f, 1});
  MakeSprite("drawn", drawn, {2.5f, 0, 0})->transform()->SetLocalScale({1.7f, 1.3f, 1});
  auto* backend = dynamic_cast<CpuRenderBackend*>(&tw.renderSystem()->device());
  if (backend == nullptr) GTEST_SKIP() << "the conversion is the CPU renderer's";
  const int64_t taken = backend->conversionsTaken();
  const auto screen = Frame();
  EXPECT_EQ(backend->conversionsTaken(), taken + 1) << "the loaded picture came converted, the other did not";
  EXPECT_EQ(loaded->texture()->TakeSamplingPixels(), nullptr) << "handed over once";
  int compared = 0;
  for (int y = 60; y < 132; ++y)
    for (int x = 0; x < 54; ++x, ++compared)
      ASSERT_EQ(screen->GetPixel32(x, y), screen->GetPixel32(x + 50, y)) << x << ", " << y;
  EXPECT_NE(screen->GetPixel32(29, 96), kBlack) << "the pictures are there";
  EXPECT_GT(compared, 0);
}

TEST_F(RenderAssetsTest, LoadAllAnswersTheFolderSorted) {
  Texture2D picture(2, 2);
  // Written out of order and with one picture in a subfolder, so the result shows both the sorting
  // and the search below the folder. A sprite from c/d is named just d.
  for (const char* name : {"b", "a", "c/d"}) WritePicture(std::string("Set/") + name + ".png", picture);
  auto sprites = Resources::LoadAll<Sprite>("Set");
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_EQ(sprites[0]->name(), "a");
  EXPECT_EQ(sprites[1]->name(), "b");
  EXPECT_EQ(sprites[2]->name(), "d");
}

}  // namespace
