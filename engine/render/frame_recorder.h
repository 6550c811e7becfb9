#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/render_backend.h"

namespace engine {

// A render backend in front of the one that draws (the device), so that a frame that would
// draw just what the last one drew costs nothing: between BeginFrame and EndFrame it only
// records the commands, and EndFrame sends them to the device, or nothing when they equal
// the last frame's, every target they draw into is cleared first, and nothing else has
// drawn into those targets since. The pixels are then those of a full redraw.
// Outside a frame every call goes straight to the device. Inside one, a call that depends
// on what has been drawn so far (reading pixels back, forgetting a picture or a target the
// frame has used) has the commands recorded so far drawn first, and that frame is drawn
// whole. Pictures are read when the commands are drawn: one drawn in a frame must not change
// its pixels before the frame ends (changes between frames are what versions are for).
class FrameRecorder final : public IRenderBackend {
 public:
  explicit FrameRecorder(std::unique_ptr<IRenderBackend> device);
  ~FrameRecorder() override;
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  IRenderBackend& device() { return *m_device; }

  void BeginFrame();
  // Draws the recorded frame or keeps the last one; true when it drew.
  bool EndFrame();
  bool recording() const { return m_recording; }
  // The next frame draws whatever it holds (the device lost its pixels, or a comparison
  // wants a full redraw).
  void Invalidate() { m_dirty = true; }

  int64_t framesDrawn() const { return m_framesDrawn; }
  int64_t framesSkipped() const { return m_framesSkipped; }
  bool lastFrameSkipped() const { return m_lastSkipped; }

  int screenWidth() const override { return m_device->screenWidth(); }
  int screenHeight() const override { return m_device->screenHeight(); }
  void SetTarget(RenderTexture* target) override;
  void Clear(Color color) override;
  void SetClip(const IntRect* clip) override;
  void DrawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount, BlendMode blend = BlendMode::Alpha) override;
  bool ReadPixels(IntRect rect, std::vector<Color32>& out) override;
  void Present() override { m_device->Present(); }
  void ForgetTexture(uint64_t textureId) override;
  std::optional<Vector2> WindowToScreen(float windowX, float windowY) const override {
    return m_device->WindowToScreen(windowX, windowY);
  }

 private:
  // Draws what the frame has recorded so far.
  void Flush();
  void Touch();

  std::unique_ptr<IRenderBackend> m_device;
  DrawList m_frame;
  DrawList m_last;
  size_t m_drawnUpTo = 0;  // commands of m_frame already sent to the device
  bool m_recording = false;
  bool m_dirty = true;
  bool m_lastSkipped = false;
  // Outside frames: the current target, and the targets drawn into since the last frame.
  uint64_t m_outsideTarget = 0;
  std::vector<uint64_t> m_touched;
  int64_t m_framesDrawn = 0;
  int64_t m_framesSkipped = 0;
};

}  // namespace engine
