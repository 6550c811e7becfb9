#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// A picture the GPU draws into: a camera's target. Its pixels come back to the CPU through
// Texture2D::ReadPixels while it is the active target.
class RenderTexture {
 public:
  RenderTexture(int width, int height, int depth = 24);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return m_width; }
  int height() const { return m_height; }
  int depth() const { return m_depth; }
  uint64_t id() const { return m_id; }

  // A pooled target; give it back with ReleaseTemporary.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 24);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

  // The target Texture2D::ReadPixels reads from; null is the screen.
  static RenderTexture* active();
  static void SetActive(RenderTexture* texture);

 private:
  int m_width;
  int m_height;
  int m_depth;
  uint64_t m_id;
};

}  // namespace engine
