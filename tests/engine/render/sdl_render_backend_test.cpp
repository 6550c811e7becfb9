#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sdl_render_backend.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/engine/render/turned_quad_cases.h"

using namespace engine;

namespace {

// Four corners of a rectangle in target pixels, top-left first, with one colour.
struct Quad {
  Vertex v[4];
  Quad(float x, float y, float w, float h, Color32 color) {
    v[0] = {x, y, 0, 0, color};
    v[1] = {x + w, y, 1, 0, color};
    v[2] = {x + w, y + h, 1, 1, color};
    v[3] = {x, y + h, 0, 1, color};
  }
};
// Two triangles that share the diagonal from corner 0 to corner 2, for vertices listed in order
// around the quad.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// The fixture's software world, drawn by SDL whatever the headless default is: these tests
// look inside the SDL backend.
class SdlBackendChoice {
 protected:
  // The old value is copied before setenv, because the pointer from getenv may not outlive a
  // change to the variable. The optional keeps a variable that was not set apart from one set to
  // an empty value.
  SdlBackendChoice() {
    const char* saved = std::getenv("PELLIMORE_HEADLESS_BACKEND");
    if (saved != nullptr) m_saved = saved;
    setenv("PELLIMORE_HEADLESS_BACKEND", "sdl", 1);
  }
  // An unset variable is removed again, not left behind empty.
  ~SdlBackendChoice() {
    if (m_saved)
      setenv("PELLIMORE_HEADLESS_BACKEND", m_saved->c_str(), 1);
    else
      unsetenv("PELLIMORE_HEADLESS_BACKEND");
  }

 private:
  std::optional<std::string> m_saved;
};

// The order of the bases matters: SdlBackendChoice is built first, so the variable is set by the
// time RenderTest creates its world, and it is restored only after that world is gone.
class SdlRenderTest : private SdlBackendChoice, public RenderTest {};

// Reads one pixel of the current target. A failed read marks the test as failed and gives a
// default colour, so the caller carries on.
Color32 PixelAt(IRenderBackend& backend, int x, int yDown) {
  std::vector<Color32> out;
  EXPECT_TRUE(backend.ReadPixels(IntRect{x, yDown, 1, 1}, out));
  return out.empty() ? Color32{} : out[0];
}

TEST(SdlRenderBackendTest, HeadlessNeedsNoDisplayNorVideoSubsystem) {
  const char* display = std::getenv("DISPLAY");
  // Copied into a string, since the getenv pointer cannot be relied on once the variable is
  // removed.
  std::string saved = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  {
    auto backend = SdlRenderBackend::CreateHeadless(32, 16);
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->headless());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(backend->screenWidth(), 32);
    EXPECT_EQ(backend->screenHeight(), 16);
    backend->Clear(Color(0, 0, 1, 1));
    // Covers x 4 to 11 and y 2 to 5, so (5, 3) is red and the corner keeps the clear colour.
    Quad quad(4, 2, 8, 4, Color32{255, 0, 0, 255});
    backend->DrawTriangles(nullptr, quad.v, 4, kQuadIndices, 6);
    EXPECT_EQ(PixelAt(*backend, 5, 3), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*backend, 0, 0), (Color32{0, 0, 255, 255}));
    // Rows come back bottom to top.
    std::vector<Color32> rows;
    // Rows 1 and 2 counted from the top: row 2 is inside the quad and row 1 just above it.
    ASSERT_TRUE(backend->ReadPixels(IntRect{4, 1, 1, 2}, rows));
    EXPECT_EQ(rows[0], (Color32{255, 0, 0, 255})) << "the lower row first";
    EXPECT_EQ(rows[1], (Color32{0, 0, 255, 255}));
    // 30 + 4 passes the width of 32. A rectangle that is only partly inside is refused, not cut
    // down.
    EXPECT_FALSE(backend->ReadPixels(IntRect{30, 0, 4, 4}, rows)) << "outside the target";
  }
  // The window test decides by DISPLAY whether it can run, so the variable is put back.
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
}

TEST(SdlRenderBackendTest, ClipLimitsClearsAndDrawing) {
  auto backend = SdlRenderBackend::CreateHeadless(20, 20);
  ASSERT_NE(backend, nullptr);
  backend->Clear(Color::black());
  // Covers pixels 5 to 9 both ways. Pixel 4 and pixel 10 are the nearest ones outside, and the
  // checks below use both.
  IntRect clip{5, 5, 5, 5};
  backend->SetClip(&clip);
  backend->Clear(Color(0, 1, 0, 1));
  Quad everywhere(0, 0, 20, 20, Color32{255, 0, 0, 128});
  backend->DrawTriangles(nullptr, everywhere.v, 4, kQuadIndices, 6, BlendMode::Additive);
  // Additive blending scales the source by its alpha: 255 * 128 / 255 adds 128 of red, while the
  // green and the alpha beneath stay at 255.
  EXPECT_EQ(PixelAt(*backend, 7, 7), (Color32{128, 255, 0, 255})) << "cleared green, then red added";
  EXPECT_EQ(PixelAt(*backend, 4, 7), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(PixelAt(*backend, 10, 10), (Color32{0, 0, 0, 255}));
  // A null clip opens the whole target again, so (0, 0) can now be reached.
  backend->SetClip(nullptr);
  backend->DrawTriangles(nullptr, everywhere.v, 4, kQuadIndices, 6, BlendMode::None);
  EXPECT_EQ(PixelAt(*backend, 0, 0), (Color32{255, 0, 0, 128})) << "no blending writes the colour as it is";
}

TEST_F(SdlRenderTest, TheBackendUploadsOnApplyAndForgetsDeadTextures) {
  auto* backend = dynamic_cast<SdlRenderBackend*>(&tw.renderSystem()->device());
  ASSERT_NE(backend, nullptr);
  Vertex quad[4] = {{0, 0, 0, 0, kWhite}, {10, 0, 1, 0, kWhite}, {10, 10, 1, 1, kWhite}, {0, 10, 0, 1, kWhite}};
  for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
    {
      Texture2D texture(2, 2, format);
      texture.Fill(kRed);
      texture.Apply();
      backend->SetTarget(nullptr);
      backend->DrawTriangles(&texture, quad, 4, kQuadIndices, 6);
      EXPECT_EQ(backend->uploadedTextureCount(), 1u);
      EXPECT_TRUE(Near(PixelAt(*backend, 5, 5), kRed));

      texture.Fill(kGreen);  // not applied yet
      backend->DrawTriangles(&texture, quad, 4, kQuadIndices, 6);
      EXPECT_TRUE(Near(PixelAt(*backend, 5, 5), kRed)) << "the uploaded copy stands until Apply";
      texture.Apply();
      backend->DrawTriangles(&texture, quad, 4, kQuadIndices, 6);
      EXPECT_TRUE(Near(PixelAt(*backend, 5, 5), kGreen));

      texture.Reinitialize(4, 4, format);
      texture.Fill(kBlue);
      texture.Apply();
      backend->DrawTriangles(&texture, quad, 4, kQuadIndices, 6);
      EXPECT_TRUE(Near(PixelAt(*backend, 5, 5), kBlue)) << "a new size uploads anew";
      EXPECT_EQ(backend->uploadedTextureCount(), 1u);
    }
    EXPECT_EQ(backend->uploadedTextureCount(), 0u) << "a dead texture is forgotten";
  }
  {
    RenderTexture target(8, 8);
    backend->SetTarget(&target);
    EXPECT_EQ(backend->targetCount(), 1u);
    EXPECT_EQ(PixelAt(*backend, 1, 1), (Color32{0, 0, 0, 0})) << "a new target starts transparent";
  }
  EXPECT_EQ(backend->targetCount(), 0u);
  backend->Clear(kRed.ToColor());
  EXPECT_TRUE(Near(PixelAt(*backend, 1, 1), kRed)) << "forgetting the current target falls back to the screen";
}

TEST(SdlRenderBackendTest, TurnedAndMirroredRectanglesKeepTheirPicture) {
  auto backend = SdlRenderBackend::CreateHeadless(40, 40);
  ASSERT_NE(backend, nullptr);
  Texture2D texture(2, 2);
  // Point filtering keeps the four texels from mixing, so the colours can be compared exactly.
  texture.filterMode = FilterMode::Point;
  turned_quad::Paint(texture);
  for (const turned_quad::Case& c : turned_quad::Cases()) {
    backend->Clear(Color::black());
    Vertex v[4];
    turned_quad::Vertices(c, v);
    backend->DrawTriangles(&texture, v, 4, kQuadIndices, 6);
    // The probes are the middles of the four quarters of the 40x40 screen, with y downwards, so
    // they stay well away from the edges between texels.
    EXPECT_EQ(PixelAt(*backend, 10, 10), c.topLeft) << c.what;
    EXPECT_EQ(PixelAt(*backend, 30, 10), c.topRight) << c.what;
    EXPECT_EQ(PixelAt(*backend, 30, 30), c.bottomRight) << c.what;
    EXPECT_EQ(PixelAt(*backend, 10, 30), c.bottomLeft) << c.what;
  }
}

TEST(SdlRenderBackendTest, WindowPointsMapThroughTheLetterbox) {
  // A 1080x1920 screen in a 1000x1000 window: 562.5 wide, centred at x 218.75.
  auto placement = SdlRenderBackend::Letterbox(1080, 1920, 1000, 1000);
  EXPECT_FLOAT_EQ(placement.width, 562.5f);
  EXPECT_FLOAT_EQ(placement.height, 1000.f);
  EXPECT_FLOAT_EQ(placement.x, 218.75f);
  EXPECT_NEAR(placement.y, 0.f, 1e-3);
  struct Case {
    float wx, wy;
    bool inside;
    float sx, sy;
  };
  // Window points count y down and screen points count it up. For the first row, 0.25 / 0.5208 =
  // 0.48 across and 1920 - 1 / 0.5208 = 1918.08 up. The last three points lie in the left bar, in
  // the right bar and below the window.
  for (const Case& c : std::vector<Case>{{219, 1, true, 0.48f, 1918.08f},
                                         {500, 500, true, 540, 960},
                                         {218.75f + 562.5f / 4, 750, true, 270, 480},
                                         {100, 500, false, 0, 0},
                                         {900, 500, false, 0, 0},
                                         {500, 1000.5f, false, 0, 0}}) {
    auto point = SdlRenderBackend::MapWindowToScreen(placement, 1080, 1920, c.wx, c.wy);
    ASSERT_EQ(point.has_value(), c.inside) << c.wx << ", " << c.wy;
    // The assert above has already matched the point with inside, so this skips just the rows that
    // expect no point.
    if (!point) continue;
    EXPECT_NEAR(point->x, c.sx, 1e-3);
    EXPECT_NEAR(point->y, c.sy, 1e-3);
  }
  // A wide window puts the bars left and right; a tall one above and below.
  EXPECT_FLOAT_EQ(SdlRenderBackend::Letterbox(100, 100, 300, 100).x, 100.f);
  EXPECT_FLOAT_EQ(SdlRenderBackend::Letterbox(100, 100, 100, 300).y, 100.f);

  // Without a window, window and screen pixels are the same, y flipped.
  NullRenderBackend null(100, 50);
  auto p = null.WindowToScreen(10, 20);
  ASSERT_TRUE(p.has_value());
  // The height of 50 less 20 gives 30.
  EXPECT_EQ(*p, (Vector2{10, 30}));
  // Columns run from 0 to 99, so x 100 is the first one outside.
  EXPECT_FALSE(null.WindowToScreen(100, 20).has_value());
}

TEST(SdlRenderBackendTest, AWindowShowsTheScreenLetterboxed) {
  if (std::getenv("DISPLAY") == nullptr || std::getenv("DISPLAY")[0] == '\0') GTEST_SKIP() << "no display";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("backend test", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  {
    // A 100x200 screen in a 200x100 window is drawn at half size: 50 wide, with 75 left over on
    // each side. The window's middle maps to (100 - 75) / 0.5 = 50 across and 200 - 50 / 0.5 = 100
    // up, and x 10 is in the left bar.
    auto backend = SdlRenderBackend::CreateForWindow(window, 100, 200, false);
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(backend->headless());
    backend->SetTarget(nullptr);
    backend->Clear(Color(1, 0, 0, 1));
    EXPECT_EQ(PixelAt(*backend, 50, 50), (Color32{255, 0, 0, 255})) << "the screen is a texture of its own size";
    backend->Present();
    auto placement = backend->ScreenPlacement();
    EXPECT_FLOAT_EQ(placement.width, 50.f);
    EXPECT_FLOAT_EQ(placement.x, 75.f);
    auto point = backend->WindowToScreen(100, 50);
    ASSERT_TRUE(point.has_value());
    EXPECT_NEAR(point->x, 50.f, 1e-3);
    EXPECT_NEAR(point->y, 100.f, 1e-3);
    EXPECT_FALSE(backend->WindowToScreen(10, 50).has_value());
  }
  // The backend draws into this window, so the block above destroys it first. The quit below pairs
  // with the earlier init, because the headless test expects the video subsystem to be off.
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SdlRenderTest, SteadyScaledSpritesDrawThroughCopiesThatMatchSdlScaling) {
  auto* backend = dynamic_cast<SdlRenderBackend*>(&tw.renderSystem()->device());
  ASSERT_NE(backend, nullptr);
  MakeCamera();
  // A 40x40 picture of four quarters drawn at 20x20 pixels (2 units), and a mirrored copy.
  auto texture = std::make_shared<Texture2D>(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) texture->SetPixel32(x, y, x < 20 ? (y < 20 ? kRed : kGreen) : (y < 20 ? kBlue : kWhite));
  texture->Apply();
  auto sprite = std::make_shared<Sprite>(texture, Rect{0, 0, 40, 40}, Vector2{0.5f, 0.5f}, 20.f);
  MakeSprite("plain", sprite, {-2, 0, 0});
  MakeSprite("mirrored", sprite, {2, 0, 0})->flipX = true;

  auto first = Frame();
  EXPECT_EQ(backend->scaledCopyCount(), 0u) << "a first sight is scaled by SDL";
  RedrawnFrame();
  auto steady = RedrawnFrame();
  EXPECT_EQ(backend->scaledCopyCount(), 2u);
  struct Probe {
    int x, y;
    Color32 expected;
  };
  // Plain: centre (34, 96), quarters 10 pixels wide. Mirrored: centre (74, 96), left and right swapped.
  const std::vector<Probe> probes{{28, 90, kRed},  {28, 102, kGreen}, {40, 90, kBlue},  {40, 102, kWhite},
                                  {68, 90, kBlue}, {68, 102, kWhite}, {80, 90, kRed},   {80, 102, kGreen},
                                  {23, 96, kBlack}, {45, 96, kBlack}, {34, 85, kBlack}, {34, 107, kBlack}};
  for (const Probe& p : probes) {
    EXPECT_TRUE(Near(first->GetPixel32(p.x, p.y), p.expected, 8)) << "SDL scaling at " << p.x << ", " << p.y;
    EXPECT_TRUE(Near(steady->GetPixel32(p.x, p.y), p.expected, 8)) << "scaled copy at " << p.x << ", " << p.y;
  }
  int differing = 0;
  for (int y = 80; y < 112; ++y)
    for (int x = 20; x < 90; ++x)
      if (!Near(first->GetPixel32(x, y), steady->GetPixel32(x, y), 40)) ++differing;
  EXPECT_LE(differing, 40) << "the two ways differ at most along the quarter edges";

  // New pixels make new copies; a dead texture takes its copies with it.
  texture->Fill(kGreen);
  texture->Apply();
  Frame();
  auto changed = RedrawnFrame();
  EXPECT_TRUE(Near(changed->GetPixel32(28, 90), kGreen));
  EXPECT_TRUE(Near(RedrawnFrame()->GetPixel32(80, 90), kGreen));
  EXPECT_EQ(backend->scaledCopyCount(), 2u);
  sprite.reset();
  texture.reset();
  for (GameObject* root : tw.world().AllRoots())
    if (auto* renderer = root->GetComponent<SpriteRenderer>()) renderer->sprite.reset();
  EXPECT_EQ(backend->scaledCopyCount(), 0u);
}

}  // namespace
