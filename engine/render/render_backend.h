#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

class RenderTexture;

// One corner of a drawn triangle: position in target pixels (origin top-left, y down), texture
// coordinates (0..1, v = 0 at the texture's top row), and a colour that multiplies the texture.
struct Vertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  Color32 color;
};

// A rectangle of target pixels, origin top-left (y down), as vertices are.
struct IntRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const IntRect&) const = default;
};

enum class BlendMode { Alpha, Additive, None };

// The only place that talks to a graphics API. Everything above draws textured, coloured
// triangles into the screen or into a render texture.
class IRenderBackend {
 public:
  virtual ~IRenderBackend() = default;

  // Size of the screen target in pixels (the logical screen, 1080×1920 unless configured).
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;

  // Starts drawing into a render texture, or the screen when null; removes the clip.
  virtual void SetTarget(RenderTexture* target) = 0;
  // Fills the current target, or only its clip rectangle when one is set, ignoring blending.
  virtual void Clear(Color color) = 0;
  // Limits drawing to a rectangle of the current target; null for none.
  virtual void SetClip(const IntRect* clip) = 0;
  // Draws triangles (three indices each); texture null draws plain colour.
  virtual void DrawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, BlendMode blend = BlendMode::Alpha) = 0;
  // Reads pixels of the current target, rows bottom to top (like Texture2D), RGBA.
  virtual bool ReadPixels(IntRect rect, std::vector<Color32>& out) = 0;
  // Shows the screen target (in the window host, scaled and letterboxed).
  virtual void Present() = 0;
  // Forgets the uploaded copy of a texture or the pixels of a render texture (called when
  // either dies).
  virtual void ForgetTexture(uint64_t textureId) = 0;
  // A pointer position in window coordinates (origin top-left, as SDL reports them) to a
  // screen point (pixels of the logical screen, origin bottom-left); nullopt when it falls
  // outside the screen (on a letterbox bar). Without a window the two are the same pixels.
  virtual std::optional<Vector2> WindowToScreen(float windowX, float windowY) const {
    if (windowX < 0 || windowY < 0 || windowX >= static_cast<float>(screenWidth()) ||
        windowY >= static_cast<float>(screenHeight()))
      return std::nullopt;
    return Vector2{windowX, static_cast<float>(screenHeight()) - windowY};
  }
};

// A backend that draws nothing and reads back the clear colour; the default in unit tests
// that do not look at pixels.
class NullRenderBackend final : public IRenderBackend {
 public:
  NullRenderBackend(int width, int height) : m_width(width), m_height(height) {}
  int screenWidth() const override { return m_width; }
  int screenHeight() const override { return m_height; }
  void SetTarget(RenderTexture*) override {}
  void Clear(Color) override {}
  void SetClip(const IntRect*) override {}
  void DrawTriangles(const Texture2D*, const Vertex*, int, const int*, int, BlendMode) override {}
  bool ReadPixels(IntRect rect, std::vector<Color32>& out) override {
    out.assign(static_cast<size_t>(rect.width) * rect.height, Color32{});
    return true;
  }
  void Present() override {}
  void ForgetTexture(uint64_t) override {}

 private:
  int m_width;
  int m_height;
};

}  // namespace engine
