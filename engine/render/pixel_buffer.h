#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Packed pixels of a surface, a converted picture or a resampled copy, allocated unset.
// Large buffers are asked for in whole 2 MB pages where the system offers them: the first
// write to memory costs a fault per page, and for a full screen a few large pages fault
// ten times faster than two thousand small ones. Move only.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  explicit PixelBuffer(size_t count);
  ~PixelBuffer();
  PixelBuffer(PixelBuffer&& other) noexcept;
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  uint32_t* data() { return m_words; }
  const uint32_t* data() const { return m_words; }
  size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  // Drops the pixels.
  void clear() { *this = PixelBuffer(); }

 private:
  uint32_t* m_words = nullptr;
  size_t m_count = 0;
};

}  // namespace engine
