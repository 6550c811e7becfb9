#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

constexpr Color32 kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

// What a frame left: the screen, and the render textures a test watches.
struct Shot {
  bool skipped = false;
  std::vector<Color32> screen;
  std::vector<std::vector<Color32>> targets;
};

std::vector<Color32> TargetPixels(RenderTexture& target) {
  Texture2D read(target.width(), target.height());
  RenderTexture* previous = RenderTexture::active();
  RenderTexture::SetActive(&target);
  read.ReadPixels(Rect{0, 0, static_cast<float>(target.width()), static_cast<float>(target.height())}, 0, 0);
  RenderTexture::SetActive(previous);
  return read.GetPixels32();
}

// A small software-drawn world (see RenderTest) that checks every frame against a full
// redraw.
class Stage : public RenderTest {
 public:
  Stage() { UiSystem::Install(tw.world()); }
  void TestBody() override {}

  Shot Look(bool skipped) {
    Shot shot{skipped, tw.CaptureScreen()->GetPixels32(), {}};
    for (const auto& target : watched) shot.targets.push_back(TargetPixels(*target));
    return shot;
  }

  // Steps a frame, then draws the same state again in full: what the frame left must be
  // what the full redraw draws, pixel for pixel.
  Shot Step(bool compare = true) {
    tw.Step();
    Shot shot = Look(tw.renderSystem()->lastFrameSkipped());
    if (!compare) return shot;
    tw.renderSystem()->Invalidate();
    tw.renderSystem()->RenderFrame();
    const Shot full = Look(false);
    EXPECT_TRUE(shot.screen == full.screen) << "the screen differs from a full redraw";
    EXPECT_TRUE(shot.targets == full.targets) << "a render texture differs from a full redraw";
    return shot;
  }

  static Canvas* NewCanvas(const std::string& name, int order) {
    GameObject* object = GameObject::Create(name);
    object->SetLayer(LayerMask::NameToLayer("UI"));
    object->AddComponent<RectTransform>();
    auto* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = order;
    return canvas;
  }

  static Image* NewImage(Canvas* canvas, Vector2 size, Color color) {
    GameObject* object = GameObject::Create("image", canvas->transform());
    object->SetLayer(LayerMask::NameToLayer("UI"));
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(size);
    auto* image = object->AddComponent<Image>();
    image->color = color;
    return image;
  }

  using RenderTest::MakeCamera;
  using RenderTest::MakeSprite;
  using RenderTest::SolidSprite;
  using RenderTest::kHeight;
  using RenderTest::tw;
  std::vector<std::shared_ptr<RenderTexture>> watched;
};

// A plain quad drawn by the cameras it names, with its own blending.
class Quad : public IDrawable {
 public:
  bool IsOverlay() const override { return camera == nullptr; }
  bool DrawnBy(const Camera& by) const override { return &by == camera; }
  int SortingLayerValue() const override { return 0; }
  int SortingOrder() const override { return 0; }
  bool IsActive() const override { return true; }
  void Draw(const RenderContext& context) override {
    const float w = static_cast<float>(context.targetWidth), h = static_cast<float>(context.targetHeight);
    const Vertex corners[4] = {{0, 0, 0, 0, color}, {w, 0, 1, 0, color}, {w, h, 1, 1, color}, {0, h, 0, 1, color}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    context.backend->DrawTriangles(nullptr, corners, 4, indices, 6, blend);
  }
  const Camera* camera = nullptr;
  Color32 color;
  BlendMode blend = BlendMode::Alpha;
};

// Each case builds a still scene, which the frames after the first keep as it is; then
// something changes that moves no vertex of a sprite, and the next frame must show it.
TEST(FrameSkipTest, ChangesThatMoveNoVertexStillDrawTheNextFrame) {
  struct Case {
    const char* what;
    std::function<std::function<void()>(Stage&)> build;  // answers the change
    bool shows = true;  // the change is to be seen (else the frame puts the old look back)
  };
  const std::vector<Case> cases{
      {"a picture's pixels set",
       [](Stage& t) -> std::function<void()> {
         t.MakeCamera();
         auto sprite = Stage::SolidSprite(kRed);
         t.MakeSprite("s", sprite, {0, 0, 0});
         return [sprite] {
           sprite->texture()->Fill(kGreen);
           sprite->texture()->Apply();
         };
       }},
      {"the camera's clear colour",
       [](Stage& t) -> std::function<void()> {
         Camera* camera = t.MakeCamera();
         return [camera] { camera->backgroundColor = Color(0, 0, 1, 1); };
       }},
      {"the camera's viewport",
       [](Stage& t) -> std::function<void()> {
         Camera* camera = t.MakeCamera("Main Camera", Color(0, 1, 0, 1));
         return [camera] { camera->rect = Rect{0, 0, 0.5f, 1}; };
       }},
      {"the order of two canvases",
       [](Stage&) -> std::function<void()> {
         Canvas* back = Stage::NewCanvas("back", 0);
         Canvas* front = Stage::NewCanvas("front", 1);
         Stage::NewImage(back, {40, 40}, Color(1, 0, 0, 1));
         Stage::NewImage(front, {40, 40}, Color(0, 0, 1, 1));
         return [back, front] {
           back->sortingOrder = 2;
           front->sortingOrder = 1;
         };
       }},
      {"the screen drawn by a camera between frames",
       [](Stage& t) -> std::function<void()> {
         t.MakeCamera("Main Camera", Color(0, 1, 0, 1));
         Camera* other = t.MakeCamera("Other", Color(1, 0, 1, 1));
         other->SetEnabled(false);
         return [other] { other->Render(); };
       },
       false},
      {"a camera's render texture drawn into between frames",
       [](Stage& t) -> std::function<void()> {
         auto target = std::make_shared<RenderTexture>(20, 20);
         t.watched.push_back(target);
         Camera* camera = t.MakeCamera("Target Camera", Color(0, 1, 0, 1));
         camera->targetTexture = target;
         Camera* other = t.MakeCamera("Other", Color(1, 0, 1, 1));
         other->targetTexture = target;
         other->SetEnabled(false);
         return [other] { other->Render(); };
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage stage;
    const std::function<void()> change = c.build(stage);
    stage.Step();
    stage.Step();
    const Shot still = stage.Step();
    EXPECT_TRUE(still.skipped) << "a still scene keeps its frame";
    change();
    const Shot next = stage.Step();
    EXPECT_FALSE(next.skipped);
    if (c.shows)
      EXPECT_FALSE(next.screen == still.screen) << "the change is on the screen";
    else
      EXPECT_TRUE(next.screen == still.screen && next.targets == still.targets) << "the frame puts its look back";
    EXPECT_TRUE(stage.Step().skipped) << "and the frame after is still again";
  }
}

// Drawing between frames goes where the last frame left off, whatever was set before it.
TEST(FrameSkipTest, ADrawBetweenFramesCountsForTheTargetTheFrameEndedOn) {
  Stage stage;
  stage.MakeCamera("Main Camera", Color(0, 1, 0, 1));
  Camera* thumbnail = stage.MakeCamera("Thumbnail", Color(1, 0, 1, 1));
  thumbnail->targetTexture = std::make_shared<RenderTexture>(20, 20);
  thumbnail->SetEnabled(false);
  thumbnail->Render();  // leaves its render texture as the target
  stage.tw.Step(3);
  ASSERT_TRUE(stage.tw.renderSystem()->lastFrameSkipped());
  stage.tw.renderSystem()->backend().Clear(Color(1, 1, 0, 1));  // onto the screen
  stage.tw.Step();
  EXPECT_FALSE(stage.tw.renderSystem()->lastFrameSkipped());
  EXPECT_EQ(stage.tw.CaptureScreen()->GetPixel32(5, 5), kGreen) << "the frame drew the screen again";
}

// A camera that does not clear its target draws over what it drew the frame before, so the
// same commands give new pixels every frame: such frames are never kept.
TEST(FrameSkipTest, ATargetThatIsNotClearedIsDrawnEveryFrame) {
  Stage stage;
  auto target = std::make_shared<RenderTexture>(10, 10);
  stage.watched.push_back(target);
  Camera* camera = stage.MakeCamera("Accumulating");
  camera->targetTexture = target;
  camera->clearFlags = CameraClearFlags::Nothing;
  Quad glow;
  glow.camera = camera;
  glow.color = Color32{40, 0, 0, 255};
  glow.blend = BlendMode::Additive;
  stage.tw.renderSystem()->Register(&glow);
  uint8_t last = 0;
  for (int frame = 1; frame <= 4; ++frame) {
    const Shot shot = stage.Step(false);
    EXPECT_FALSE(shot.skipped) << "frame " << frame;
    const uint8_t red = shot.targets[0][55].r;
    EXPECT_GT(red, last) << "frame " << frame << " adds its light to the last";
    last = red;
  }
  stage.tw.renderSystem()->Unregister(&glow);
}

// A drawable that reads the screen back while it draws, and one whose picture dies in the
// frame that drew it: what was recorded so far is drawn first, and the frame is whole.
TEST(FrameSkipTest, ReadingBackOrForgettingAPictureInTheFrameDrawsWhatCameBefore) {
  class Reader : public IDrawable {
   public:
    bool IsOverlay() const override { return true; }
    bool DrawnBy(const Camera&) const override { return false; }
    int SortingLayerValue() const override { return 0; }
    int SortingOrder() const override { return order; }
    bool IsActive() const override { return true; }
    void Draw(const RenderContext& context) override {
      std::vector<Color32> pixels;
      if (context.backend->ReadPixels(IntRect{54, 96, 1, 1}, pixels)) seen = pixels[0];
      if (picture != nullptr) {
        const Vertex quad[4] = {{0, 0, 0, 0, kWhite}, {10, 0, 1, 0, kWhite}, {10, 10, 1, 1, kWhite}, {0, 10, 0, 1, kWhite}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        context.backend->DrawTriangles(picture.get(), quad, 4, indices, 6);
        picture.reset();  // its last owner: the texture dies in the middle of the frame
      }
    }
    int order = 0;
    Color32 seen;
    std::shared_ptr<Texture2D> picture;
  };
  Stage stage;
  stage.MakeCamera("Main Camera", Color(0, 0, 1, 1));
  Reader reader;
  reader.picture = std::make_shared<Texture2D>(2, 2);
  reader.picture->Fill(kRed);
  reader.picture->Apply();
  stage.tw.renderSystem()->Register(&reader);
  stage.tw.Step();
  EXPECT_EQ(reader.seen, (Color32{0, 0, 255, 255})) << "the camera's clear is there to read";
  const auto screen = stage.tw.CaptureScreen();
  EXPECT_EQ(screen->GetPixel32(5, Stage::kHeight - 6), kRed) << "the picture that died after drawing is on the screen";
  stage.tw.renderSystem()->Unregister(&reader);
}

}  // namespace
