#include "engine/render/frame_recorder.h"

#include <algorithm>
#include <utility>

#include "engine/render/render_texture.h"

namespace engine {

FrameRecorder::FrameRecorder(std::unique_ptr<IRenderBackend> device) : m_device(std::move(device)) {}

FrameRecorder::~FrameRecorder() = default;

void FrameRecorder::BeginFrame() {
  if (m_recording) EndFrame();
  m_frame.Reset();
  m_drawnUpTo = 0;
  m_recording = true;
}

bool FrameRecorder::EndFrame() {
  if (!m_recording) return false;
  m_recording = false;
  bool keep = !m_dirty && m_drawnUpTo == 0 && m_frame == m_last &&
              m_frame.RedrawsWhatItDraws(m_device->screenWidth(), m_device->screenHeight());
  if (keep && !m_touched.empty()) {
    const std::vector<uint64_t> targets = m_frame.Targets();
    keep = std::none_of(m_touched.begin(), m_touched.end(), [&](uint64_t id) {
      return std::find(targets.begin(), targets.end(), id) != targets.end();
    });
  }
  if (keep) {
    // Calls after the frame find the device where the frame would have left it.
    m_frame.ReplayEndState(*m_device);
    ++m_framesSkipped;
  } else {
    m_frame.Replay(*m_device, m_drawnUpTo);
    ++m_framesDrawn;
  }
  m_lastSkipped = keep;
  m_outsideTarget = m_frame.LastTarget(m_outsideTarget);
  std::swap(m_frame, m_last);
  m_frame.Reset();
  m_drawnUpTo = 0;
  m_dirty = false;
  m_touched.clear();
  return !keep;
}

void FrameRecorder::Flush() {
  m_frame.Replay(*m_device, m_drawnUpTo);
  m_drawnUpTo = m_frame.size();
}

void FrameRecorder::Touch() {
  if (std::find(m_touched.begin(), m_touched.end(), m_outsideTarget) == m_touched.end())
    m_touched.push_back(m_outsideTarget);
}

void FrameRecorder::SetTarget(RenderTexture* target) {
  if (m_recording) {
    m_frame.SetTarget(target);
    return;
  }
  m_outsideTarget = target != nullptr ? target->id() : 0;
  m_device->SetTarget(target);
}

void FrameRecorder::Clear(Color color) {
  if (m_recording) {
    m_frame.Clear(color);
    return;
  }
  Touch();
  m_device->Clear(color);
}

void FrameRecorder::SetClip(const IntRect* clip) {
  if (m_recording) {
    m_frame.SetClip(clip);
    return;
  }
  m_device->SetClip(clip);
}

void FrameRecorder::DrawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                                  const int* indices, int indexCount, BlendMode blend) {
  if (m_recording) {
    m_frame.DrawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    return;
  }
  Touch();
  m_device->DrawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
}

bool FrameRecorder::ReadPixels(IntRect rect, std::vector<Color32>& out) {
  if (m_recording) Flush();
  return m_device->ReadPixels(rect, out);
}

void FrameRecorder::ForgetTexture(uint64_t textureId) {
  if (m_recording && m_frame.Uses(textureId, m_drawnUpTo)) Flush();
  if (!m_recording && m_outsideTarget == textureId) m_outsideTarget = 0;
  m_device->ForgetTexture(textureId);
}

}  // namespace engine
