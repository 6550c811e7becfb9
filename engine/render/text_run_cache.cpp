#include "engine/render/text_run_cache.h"

#include <list>
#include <unordered_map>

#include "engine/render/text_analysis.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

struct KeyHash {
  size_t operator()(const TextRunCache::Key& key) const {
    size_t h = std::hash<std::string>()(key.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(key.faceId);
    mix(static_cast<size_t>(key.style.size));
    mix(static_cast<size_t>(key.style.syntheticStyle));
    mix(static_cast<size_t>(key.style.direction));
    mix(std::hash<std::string>()(key.style.script));
    return h;
  }
};

constexpr size_t kMaxWidths = 32768;

// A 100x20 texture counts as 8000 bytes, a run without a texture as 0. The size is read again on
// eviction, so it must not change while the run is cached.
size_t BytesOf(const RenderedRun& run) {
  return run.texture ? static_cast<size_t>(run.texture->width()) * run.texture->height() * 4 : 0;
}

struct Runs {
  using Order = std::list<TextRunCache::Key>;
  struct Slot {
    RenderedRun run;
    // List iterators survive a splice, so a hit can move the key to the front without updating the
    // slot.
    Order::iterator position;
  };
  size_t capacity = 32u << 20;
  size_t bytes = 0;
  Order order;  // most recently used first
  std::unordered_map<TextRunCache::Key, Slot, KeyHash> runs;
  std::unordered_map<TextRunCache::Key, int, KeyHash> widths;
};

Runs& runs() {
  static Runs r;
  return r;
}

void Trim(Runs& r) {
  // The newest run stays even when it alone is over the capacity.
  while (r.bytes > r.capacity && r.order.size() > 1) {
    // The map entry is found through the key at the back of the list, so the list node has to go
    // last.
    auto it = r.runs.find(r.order.back());
    r.bytes -= BytesOf(it->second.run);
    r.runs.erase(it);
    r.order.pop_back();
  }
}

}  // namespace

RenderedRun TextRunCache::Run(const Key& key, const std::function<RenderedRun()>& render) {
  Runs& r = runs();
  auto it = r.runs.find(key);
  if (it != r.runs.end()) {
    r.order.splice(r.order.begin(), r.order, it->second.position);
    return it->second.run;
  }
  RenderedRun run = render();
  r.bytes += BytesOf(run);
  // The key goes into the list first, so that begin() is its own node when the slot stores it.
  r.order.push_front(key);
  r.runs.emplace(key, Runs::Slot{run, r.order.begin()});
  Trim(r);
  return run;
}

int TextRunCache::Width(const Key& key, const std::function<int()>& measure) {
  Runs& r = runs();
  auto it = r.widths.find(key);
  if (it != r.widths.end()) return it->second;
  // Widths are small; dropping them all now and then bounds them without bookkeeping.
  if (r.widths.size() >= kMaxWidths) r.widths.clear();
  int width = measure();
  r.widths.emplace(key, width);
  return width;
}

void TextRunCache::SetCapacity(size_t bytes) {
  Runs& r = runs();
  r.capacity = bytes;
  Trim(r);
}

size_t TextRunCache::textureCount() { return runs().runs.size(); }
size_t TextRunCache::bytes() { return runs().bytes; }

void TextRunCache::Clear() {
  Runs& r = runs();
  r.order.clear();
  r.runs.clear();
  r.widths.clear();
  r.bytes = 0;
  TextAnalysis::ClearCache();
}

}  // namespace engine
