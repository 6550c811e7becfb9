#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/sampling_pixels.h"

namespace engine {

// A picture decoded: pixels rows bottom to top, 4 bytes a pixel (RGBA) or 3 (RGB), or the
// decoder's reason when the bytes are no picture.
struct DecodedPicture {
  bool ok = false;
  std::string reason;
  int width = 0, height = 0;
  bool rgb = false;  // three channels (JPEG) instead of four
  std::vector<uint8_t> pixels;
  std::unique_ptr<SamplingPixels> sampling;  // when asked for
};

// The size and kind of a picture from its header, without decoding it; false (with a reason)
// when the bytes are no picture or one too large to keep.
bool ReadPictureHeader(const std::vector<uint8_t>& bytes, int& width, int& height, bool& rgb, std::string& reason);
// Decodes PNG (as RGBA) or JPEG (as RGB) bytes on this thread.
DecodedPicture DecodePictureNow(const std::vector<uint8_t>& bytes);

// One picture being decoded on a background thread. Whoever waits first for a picture that
// no thread has started yet decodes it itself, so a wait never queues behind other pictures.
class PictureDecode {
 public:
  // Starts decoding on one of a few background threads, which sleep while there is nothing
  // to decode; with `sampling`, the result also comes converted for the CPU renderer.
  static std::shared_ptr<PictureDecode> Start(std::vector<uint8_t> bytes, bool sampling);
  // The result, once; later calls answer an empty picture.
  DecodedPicture Wait();

  PictureDecode(std::vector<uint8_t> bytes, bool sampling) : m_bytes(std::move(bytes)), m_sampling(sampling) {}
  // Decodes unless another thread has begun; the pool calls it.
  void RunIfQueued();

 private:
  enum State { Queued, Running, Done };
  std::atomic<int> m_state{Queued};
  std::mutex m_mutex;
  std::condition_variable m_done;
  std::vector<uint8_t> m_bytes;
  bool m_sampling;
  DecodedPicture m_result;
};

}  // namespace engine
