#include "engine/render/picture_decoder.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <thread>

namespace engine {

namespace {

// Larger than any picture the game makes or ships; a header that claims more is refused
// before anything is allocated for it.
constexpr int kMaxSide = 8192;

bool IsJpeg(const std::vector<uint8_t>& bytes) { return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8; }

// A few threads that decode pictures handed to them, oldest first, and sleep otherwise.
class DecodePool {
 public:
  static DecodePool& Get() {
    static DecodePool pool;
    return pool;
  }

  void Add(const std::shared_ptr<PictureDecode>& job) {
    {
      std::lock_guard lock(m_mutex);
      m_queue.push_back(job);
      // A thread for each picture in hand, up to a few: start-up hands over several at once.
      while (m_threads.size() < std::min(kThreads, m_queue.size() + m_busy)) m_threads.emplace_back([this] { Work(); });
    }
    m_wake.notify_one();
  }

  ~DecodePool() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }

 private:
  DecodePool() = default;

  void Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
      if (m_stop) return;
      std::weak_ptr<PictureDecode> next = m_queue.front();
      m_queue.pop_front();
      ++m_busy;
      lock.unlock();
      // A picture whose texture died meanwhile is not decoded at all.
      if (std::shared_ptr<PictureDecode> job = next.lock()) job->RunIfQueued();
      lock.lock();
      --m_busy;
    }
  }

  static inline const size_t kThreads =
      static_cast<size_t>(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 4));
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::weak_ptr<PictureDecode>> m_queue;
  std::vector<std::thread> m_threads;
  size_t m_busy = 0;
  bool m_stop = false;
};

}  // namespace

bool ReadPictureHeader(const std::vector<uint8_t>& bytes, int& width, int& height, bool& rgb, std::string& reason) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    reason = "no picture data";
    return false;
  }
  int channels = 0;
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) == 0) {
    const char* why = stbi_failure_reason();
    reason = why != nullptr ? why : "unreadable picture";
    return false;
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    reason = "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is larger than " +
             std::to_string(kMaxSide) + " on a side";
    return false;
  }
  rgb = IsJpeg(bytes);
  return true;
}

DecodedPicture DecodePictureNow(const std::vector<uint8_t>& bytes) {
  DecodedPicture decoded;
  int width = 0, height = 0;
  bool rgb = false;
  if (!ReadPictureHeader(bytes, width, height, rgb, decoded.reason)) return decoded;
  const int bpp = rgb ? 3 : 4;
  int channels = 0;
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &decoded.width, &decoded.height,
                                        &channels, bpp);
  if (data == nullptr) {
    const char* why = stbi_failure_reason();
    decoded.reason = why != nullptr ? why : "unreadable picture";
    return decoded;
  }
  // stb hands rows top to bottom; textures keep them bottom to top.
  const size_t row = static_cast<size_t>(decoded.width) * bpp;
  decoded.pixels.reserve(row * static_cast<size_t>(decoded.height));
  for (int y = decoded.height - 1; y >= 0; --y) {
    const stbi_uc* from = data + row * static_cast<size_t>(y);
    decoded.pixels.insert(decoded.pixels.end(), from, from + row);
  }
  stbi_image_free(data);
  decoded.rgb = rgb;
  decoded.ok = true;
  return decoded;
}

std::shared_ptr<PictureDecode> PictureDecode::Start(std::vector<uint8_t> bytes, bool sampling) {
  auto job = std::make_shared<PictureDecode>(std::move(bytes), sampling);
  DecodePool::Get().Add(job);
  return job;
}

void PictureDecode::RunIfQueued() {
  int queued = Queued;
  if (!m_state.compare_exchange_strong(queued, Running)) return;
  DecodedPicture result = DecodePictureNow(m_bytes);
  if (result.ok && m_sampling) {
    result.sampling = std::make_unique<SamplingPixels>();
    MakeSamplingPixels(result.pixels.data(), result.width, result.height, result.rgb ? 3 : 4, true, *result.sampling,
                       [](int rows, int64_t, const auto& part) { part(0, rows - 1); });
  }
  {
    std::lock_guard lock(m_mutex);
    m_result = std::move(result);
    m_bytes = {};
    m_state.store(Done);
  }
  m_done.notify_all();
}

DecodedPicture PictureDecode::Wait() {
  RunIfQueued();
  std::unique_lock lock(m_mutex);
  m_done.wait(lock, [this] { return m_state.load() == Done; });
  return std::move(m_result);
}

}  // namespace engine
