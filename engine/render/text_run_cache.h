#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/font.h"

namespace engine {

// Rendered text runs and measured widths by (face, run style, text), shared by all labels.
// Rendering forgets the least recently used runs once their pixels pass the capacity; a
// mesh that still holds a run's texture keeps it alive. Main thread only.
class TextRunCache {
 public:
  struct Key {
    uint64_t faceId = 0;
    RunStyle style;
    std::string text;
    bool operator==(const Key&) const = default;
  };

  // The cached texture, or made by `render` and kept.
  static RenderedRun Run(const Key& key, const std::function<RenderedRun()>& render);
  // The cached width, or measured by `measure` and kept.
  static int Width(const Key& key, const std::function<int()>& measure);

  static void SetCapacity(size_t bytes);  // of RGBA pixels; 32 MB by default
  static size_t textureCount();
  static size_t bytes();
  // Forgets every rendered run, width and text analysis.
  static void Clear();
};

}  // namespace engine
