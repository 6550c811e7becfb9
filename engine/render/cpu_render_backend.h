#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/pixel_buffer.h"
#include "engine/render/render_backend.h"
#include "engine/render/sampling_pixels.h"

namespace engine {

class CpuRasterWorkers;

// A render backend that draws on the CPU, for headless runs: the screen and every render
// texture are buffers of RGBA bytes, rows top to bottom, holding what ReadPixels answers
// (straight alpha, blended as SDL's renderer blends). Triangles are filled by pixel centre
// with a top-left rule, so pieces that share an edge never overlap nor leave a gap; two
// triangles that make a convex quad are filled as one shape. Textures are sampled nearest
// or bilinear as their filterMode says, clamped at their edges; an upright shape drawn the
// same way frame after frame is resampled once and then copied. A clear waits for the next
// draw, and is left out when an opaque picture covers all it would fill. Large shapes are
// filled in bands of rows by a few helper threads (PELLIMORE_CPU_RENDER_THREADS sets the
// most; 0 for none), which changes no pixel. Present shows nothing.
class CpuRenderBackend final : public IRenderBackend {
 public:
  CpuRenderBackend(int width, int height);
  ~CpuRenderBackend() override;
  CpuRenderBackend(const CpuRenderBackend&) = delete;
  CpuRenderBackend& operator=(const CpuRenderBackend&) = delete;

  int screenWidth() const override { return m_screen.width; }
  int screenHeight() const override { return m_screen.height; }
  void SetTarget(RenderTexture* target) override;
  void Clear(Color color) override;
  void SetClip(const IntRect* clip) override;
  void DrawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount, BlendMode blend = BlendMode::Alpha) override;
  bool ReadPixels(IntRect rect, std::vector<Color32>& out) override;
  // Ends the frame: resampled copies that a frame which drew did not use are dropped.
  // Nothing is shown.
  void Present() override;
  void ForgetTexture(uint64_t textureId) override;

  // Textures with a converted copy held, and render textures holding pixels.
  size_t cachedTextureCount() const { return m_images.size(); }
  size_t targetCount() const { return m_targets.size(); }
  size_t scaledCopyCount() const;
  // Pictures that came converted from their background decode, so far.
  int64_t conversionsTaken() const { return m_conversionsTaken; }
  // Clears left out so far: covered by an opaque picture, or replaced by a later clear.
  int64_t clearsLeftOut() const { return m_clearsLeftOut; }
  // The helper threads, once a large shape has asked for them; null before.
  const CpuRasterWorkers* workers() const { return m_workers.get(); }

  // Pixels packed as bytes R, G, B, A in one little-endian word. They are allocated unset:
  // a surface is filled (see PendingClear) before anything reads it, so that memory nobody
  // draws into is never touched.
  struct Surface {
    int width = 0, height = 0;
    PixelBuffer pixels;
  };
  // A texture converted for sampling (see SamplingPixels), and straight for BlendMode::None
  // when first needed.
  struct Image {
    uint64_t version = 0;
    uint64_t conversion = 0;  // unique to each conversion, for what is made from it
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    SamplingPixels premultiplied;
    PixelBuffer straight;
    int stride() const { return width + 2; }
  };
  struct ScaledCopies;

 private:
  const Image* Prepare(const Texture2D& texture, bool straight);
  IntRect DrawableArea() const;
  // Fills the current target where the pending clear says, and forgets it.
  void FlushClear();
  // Whether a draw writes every pixel of `area` over whatever was there: an opaque picture
  // (or plain colour) on an upright rectangle of two triangles around it.
  bool Covers(const IntRect& area, const Image* image, const Vertex* vertices, int vertexCount, const int* indices,
              int indexCount, BlendMode blend) const;

  Surface m_screen;
  std::unordered_map<uint64_t, Surface> m_targets;  // by RenderTexture::id()
  Surface* m_current;                               // m_screen or an entry of m_targets
  uint64_t m_targetId = 0;                          // 0: the screen
  std::optional<IntRect> m_clip;
  // A clear of the current target not yet done: the next draw may cover it all, and a
  // later clear of as much replaces it. Anything else does it first.
  struct PendingClear {
    uint32_t value = 0;
    IntRect area;
  };
  std::optional<PendingClear> m_pendingClear;
  int64_t m_clearsLeftOut = 0;
  int64_t m_conversionsTaken = 0;
  std::unordered_map<uint64_t, Image> m_images;  // by Texture2D::id()
  uint64_t m_conversions = 0;
  std::vector<int32_t> m_columns;  // scratch for upright shapes
  std::unique_ptr<ScaledCopies> m_copies;
  std::unique_ptr<CpuRasterWorkers> m_workers;  // started with the first large shape
  bool m_drewSincePresent = false;
};

// The backend headless runs draw with, as the environment variable
// PELLIMORE_HEADLESS_BACKEND says: "cpu" (or unset) for this one, "sdl" for SDL's software
// renderer. Null, with the reason logged, when it cannot be made.
std::unique_ptr<IRenderBackend> CreateHeadlessRenderBackend(int width, int height);

}  // namespace engine
