/*
 * Checks how textures store, convert, encode, decode, resize and load pixels. Texture rows run
 * bottom to top while image files run top to bottom, so several tests use pictures whose corners
 * differ to catch a flip. The stb functions are called directly to read a PNG and to make a JPEG
 * independently of the engine's own code. TestWorld collects the log and supplies a data folder,
 * and version numbers show whether a texture's content was applied.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <fstream>

#include "engine/core/debug.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Counts the errors whose message contains the given text, so a test can tell one report from a
// repeated one.
int ErrorsNaming(const TestWorld& tw, const std::string& part) {
  int count = 0;
  for (const auto& entry : tw.logs())
    if (entry.type == LogType::Error && entry.message.find(part) != std::string::npos) ++count;
  return count;
}

TEST(Color32Test, ConvertsRoundingAndClamping) {
  struct Case {
    Color in;
    Color32 out;
  };
  // Channels are scaled by 255 and rounded to nearest: 0.5 gives 127.5 and becomes 128, 0.25 gives
  // 63.75 and becomes 64, 0.75 gives 191.25 and becomes 191. Values outside 0 to 1 end up at 0 or
  // 255.
  const std::vector<Case> cases{
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{1, 1, 1, 1}, {255, 255, 255, 255}},
      {{0.5f, 0.25f, 0.75f, 1}, {128, 64, 191, 255}},
      {{1.5f, -1, 2, -0.5f}, {255, 0, 255, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Color32::From(c.in), c.out) << c.in.r << " " << c.in.g;
  // 51/255 is 0.2 and 204/255 is 0.8, so the way back divides by 255 as well.
  Color back = Color32{51, 102, 153, 204}.ToColor();
  EXPECT_FLOAT_EQ(back.r, 0.2f);
  EXPECT_FLOAT_EQ(back.a, 0.8f);
}

TEST(Texture2DTest, PixelsCountFromTheBottomLeftInBothFormats) {
  for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
    // Bytes per pixel. Rows are packed without padding, so the 3x2 texture takes 24 bytes in
    // RGBA32 and 18 in RGB24.
    const int bpp = format == TextureFormat::RGBA32 ? 4 : 3;
    Texture2D texture(3, 2, format);
    EXPECT_EQ(texture.rawData().size(), static_cast<size_t>(3 * 2 * bpp));
    texture.SetPixel32(2, 1, Color32{10, 20, 30, 40});
    // Row 1 is the top row; it is stored second.
    const size_t at = (1 * 3 + 2) * bpp;
    // Pixel (2, 1) is number 5, which starts at byte 20 in RGBA32 and byte 15 in RGB24, with red
    // first and blue third.
    EXPECT_EQ(texture.rawData()[at], 10);
    EXPECT_EQ(texture.rawData()[at + 2], 30);
    Color32 read = texture.GetPixel32(2, 1);
    EXPECT_EQ(read.r, 10);
    EXPECT_EQ(read.a, format == TextureFormat::RGBA32 ? 40 : 255) << "RGB24 has no alpha";
    // Reads and writes treat outside coordinates differently: a read takes the nearest edge pixel,
    // while the write below has no effect.
    EXPECT_EQ(texture.GetPixel32(9, 9), read) << "reads clamp to the edge";
    texture.SetPixel32(-1, 0, Color32{1, 1, 1, 1});  // ignored
    EXPECT_EQ(texture.GetPixels32()[5], read);
    EXPECT_NEAR(texture.GetPixel(2, 1).g, 20 / 255.f, 1e-6);
  }
  Texture2D fresh(2, 2);
  EXPECT_EQ(fresh.GetPixel32(0, 0), (Color32{0, 0, 0, 0})) << "a new RGBA texture is transparent";
  // Apply must raise the version, which lets a holder of the texture notice new content by
  // comparing numbers.
  uint64_t version = fresh.version();
  fresh.Apply();
  EXPECT_GT(fresh.version(), version);
  Texture2D other(2, 2);
  EXPECT_NE(other.id(), fresh.id());
}

TEST(Texture2DTest, SetPixelsRefusesTheWrongCount) {
  TestWorld tw;
  Texture2D texture(2, 2);
  // A 2x2 texture needs four pixels, so a list of three is refused with an error in the log.
  texture.SetPixels32(std::vector<Color32>(3));
  EXPECT_TRUE(tw.Logged(LogType::Error, "3 pixels given for a 2x2 texture"));
  texture.SetPixels32(std::vector<Color32>(4, Color32{9, 8, 7, 6}));
  EXPECT_EQ(texture.GetPixel32(1, 1), (Color32{9, 8, 7, 6}));
}

TEST(Texture2DTest, PngRoundTripsKeepPixelsAndOrientation) {
  struct Case {
    TextureFormat format;
    int width, height;
  };
  // The sizes include a single pixel, non-square shapes and an RGB24 width of 3, whose rows of 9
  // bytes would expose any assumed four-byte alignment.
  for (const Case& c : std::vector<Case>{{TextureFormat::RGBA32, 1, 1}, {TextureFormat::RGBA32, 5, 3},
                                         {TextureFormat::RGB24, 3, 5}, {TextureFormat::RGBA32, 64, 17}}) {
    Texture2D texture(c.width, c.height, c.format);
    // Red depends on x and green on y, so every pixel differs and a flip or swap can't go
    // unnoticed. At x = 63 red is 441, which wraps to 185 in a byte but still stays unique within
    // the row.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        texture.SetPixel32(x, y, Color32{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                                         static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(255 - x - y)});
    std::vector<uint8_t> png = texture.EncodeToPNG();
    // A PNG opens with an eight-byte signature whose second byte is P.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    // The file's first row is the texture's top row.
    int w = 0, h = 0, channels = 0;
    // Asks for four channels in the buffer, yet channels still reports what the file itself holds.
    // That is how the check below sees that RGB24 is written without alpha.
    stbi_uc* raw = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(channels, c.format == TextureFormat::RGBA32 ? 4 : 3);
    Color32 topLeft = texture.GetPixel32(0, c.height - 1);
    // Byte 1 is the first pixel's green, which encodes the row. At height 5 the top row gives 44
    // and the bottom row 0, so an upside-down file would fail.
    EXPECT_EQ(raw[1], topLeft.g);
    stbi_image_free(raw);

    auto decoded = Texture2D::Decode(png, "round trip");
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->name, "round trip");
    EXPECT_EQ(decoded->format(), TextureFormat::RGBA32) << "PNG decodes as RGBA32";
    // This holds for the RGB24 case too, because both sides read an alpha of 255 there.
    EXPECT_EQ(decoded->GetPixels32(), texture.GetPixels32());
  }
}

TEST(Texture2DTest, LoadImageReplacesThePictureOrKeepsItOnBadBytes) {
  Texture2D texture(2, 2);
  texture.Fill(Color32{1, 2, 3, 4});
  // Taken before the failed loads so that the test can show they leave size, pixels and version
  // untouched.
  const uint64_t version = texture.version();
  EXPECT_FALSE(texture.LoadImage({}));
  EXPECT_FALSE(texture.LoadImage({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}));
  EXPECT_EQ(texture.width(), 2);
  EXPECT_EQ(texture.GetPixel32(0, 0), (Color32{1, 2, 3, 4}));
  EXPECT_EQ(texture.version(), version);

  Texture2D source(4, 3);
  source.Fill(Color32{200, 100, 50, 255});
  // One odd corner shows that loading keeps the orientation.
  source.SetPixel32(0, 0, Color32{0, 0, 255, 255});
  EXPECT_TRUE(texture.LoadImage(source.EncodeToPNG()));
  EXPECT_EQ(texture.width(), 4);
  EXPECT_EQ(texture.height(), 3);
  EXPECT_EQ(texture.GetPixel32(0, 0), (Color32{0, 0, 255, 255}));
  EXPECT_GT(texture.version(), version) << "LoadImage applies";

  // JPEG decodes as RGB24, lossy.
  std::vector<uint8_t> jpeg;
  // The writer may call back several times with pieces of the file, so the lambda appends. The
  // grey pixels live in a temporary vector, which lasts until the whole call has finished.
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &jpeg, 8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 180).data(), 95);
  EXPECT_TRUE(texture.LoadImage(jpeg));
  EXPECT_EQ(texture.format(), TextureFormat::RGB24);
  EXPECT_NEAR(texture.GetPixel32(3, 3).r, 180, 3);
}

TEST(Texture2DTest, BilinearResizeKeepsAGradientSmooth) {
  Texture2D gradient(256, 4, TextureFormat::RGB24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 256; ++x) gradient.SetPixel32(x, y, Color32{static_cast<uint8_t>(x), 0, static_cast<uint8_t>(255 - x), 255});

  auto down = gradient.Resized(64, 2);
  EXPECT_EQ(down->format(), TextureFormat::RGB24);
  EXPECT_EQ(down->width(), 64);
  EXPECT_EQ(down->height(), 2);
  // Neighbours should differ by about 4, so a flat or falling step means that source pixels were
  // skipped or repeated unevenly.
  for (int x = 1; x < 64; ++x) EXPECT_GT(down->GetPixel32(x, 0).r, down->GetPixel32(x - 1, 0).r) << x;
  // Pixel x covers source 4x..4x+3, centred on 4x + 1.5.
  EXPECT_NEAR(down->GetPixel32(0, 0).r, 1.5, 1);
  // Pixel 32 covers sources 128 to 131, whose mean is 129.5. Blue runs the other way and gives
  // 125.5.
  EXPECT_NEAR(down->GetPixel32(32, 1).r, 129.5, 1);
  EXPECT_NEAR(down->GetPixel32(32, 1).b, 255 - 129.5, 1);

  Texture2D tiny(2, 1);
  tiny.SetPixel32(0, 0, Color32{0, 0, 0, 255});
  tiny.SetPixel32(1, 0, Color32{200, 0, 0, 255});
  auto up = tiny.Resized(8, 1);
  // Source centres land on 1.5 and 5.5; outside them the edge colour holds.
  const int expected[8] = {0, 0, 25, 75, 125, 175, 200, 200};
  // Pixel 2 has its centre at 2.5, one of the four pixels past the first source centre, so it
  // mixes in a quarter... of half a step.
  for (int x = 0; x < 8; ++x) EXPECT_NEAR(up->GetPixel32(x, 0).r, expected[x], 1) << x;

  auto same = gradient.Resized(256, 4);
  // Resizing to the same size must not blur, so the pixels are compared exactly.
  EXPECT_EQ(same->GetPixels32(), gradient.GetPixels32());
  // A zero size still yields a texture object, only an empty one.
  EXPECT_EQ(gradient.Resized(0, 5)->width(), 0);
}

TEST(Texture2DTest, LoadTextureFileReportsABadPathOnce) {
  TestWorld tw;
  const std::string missing = (tw.dataPath() / "nothing-here.png").string();
  EXPECT_EQ(LoadTextureFile(missing), nullptr);
  // The second attempt fails in the same way but adds no error, so code that asks every frame
  // doesn't flood the log.
  EXPECT_EQ(LoadTextureFile(missing), nullptr);
  EXPECT_EQ(ErrorsNaming(tw, missing), 1);

  const std::string corrupt = (tw.dataPath() / "corrupt.png").string();
  // The text begins like a PNG, so the failure comes from decoding rather than from a missing
  // file. The temporary stream closes at the end of the statement, which puts the bytes on disk
  // before the load.
  std::ofstream(corrupt) << "\x89PNG but then nothing sensible";
  EXPECT_EQ(LoadTextureFile(corrupt), nullptr);
  EXPECT_EQ(LoadTextureFile(corrupt), nullptr);
  EXPECT_EQ(ErrorsNaming(tw, corrupt), 1);

  Texture2D picture(3, 2);
  picture.Fill(Color32{10, 200, 30, 255});
  // Nothing in this test creates the pictures folder before the write.
  const std::string good = (tw.dataPath() / "pictures" / "good.png").string();
  ASSERT_TRUE(WritePNG(good, picture));
  auto loaded = LoadTextureFile(good);
  ASSERT_NE(loaded, nullptr);
  // The name is the file name without folder or extension.
  EXPECT_EQ(loaded->name, "good");
  EXPECT_EQ(loaded->GetPixels32(), picture.GetPixels32());
  EXPECT_EQ(ErrorsNaming(tw, "good.png"), 0);
}

}  // namespace
