#include "engine/render/pixel_buffer.h"

#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

}  // namespace

PixelBuffer::PixelBuffer(size_t count) : m_count(count) {
  if (count == 0) return;
  const size_t bytes = count * sizeof(uint32_t);
  void* memory = nullptr;
  if (bytes >= kLargePage) {
    const size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    memory = std::aligned_alloc(kLargePage, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: without large pages the memory works the same, page by small page.
    if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
  } else {
    memory = std::malloc(bytes);
  }
  if (memory == nullptr) throw std::bad_alloc();
  m_words = static_cast<uint32_t*>(memory);
}

PixelBuffer::~PixelBuffer() { std::free(m_words); }

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : m_words(std::exchange(other.m_words, nullptr)), m_count(std::exchange(other.m_count, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this != &other) {
    std::free(m_words);
    m_words = std::exchange(other.m_words, nullptr);
    m_count = std::exchange(other.m_count, 0);
  }
  return *this;
}

}  // namespace engine
