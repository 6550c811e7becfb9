/*
 * Holds the identity and size of GPU targets, the process-wide active one, and a pool of temporary
 * targets. GetTemporary hands out an idle entry of the same size and depth or creates one;
 * ReleaseTemporary marks it idle and trims the pool. The pool shares ownership, so a pooled target
 * can outlive the caller's pointer.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/render/texture_id.h"

namespace engine {

namespace {

RenderTexture* g_active = nullptr;

struct PoolEntry {
  std::shared_ptr<RenderTexture> texture;
  bool inUse = false;
};

std::vector<PoolEntry>& Pool() {
  static std::vector<PoolEntry> pool;
  return pool;
}

// Released targets kept for reuse; older ones beyond this are dropped.
constexpr size_t kMaxIdleTemporaries = 8;

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth)
    : m_width(std::max(1, width)), m_height(std::max(1, height)), m_depth(depth), m_id(NextTextureId()) {}

// Clearing g_active avoids a dangling pointer, and the current system's backend, if there is one,
// is told that the id is gone.
RenderTexture::~RenderTexture() {
  if (g_active == this) g_active = nullptr;
  if (RenderSystem* system = RenderSystem::Current()) system->backend().ForgetTexture(m_id);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth) {
  auto& pool = Pool();
  for (auto& entry : pool) {
    if (!entry.inUse && entry.texture->width() == width && entry.texture->height() == height &&
        entry.texture->depth() == depth) {
      entry.inUse = true;
      return entry.texture;
    }
  }
  pool.push_back({std::make_shared<RenderTexture>(width, height, depth), true});
  return pool.back().texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  auto& pool = Pool();
  auto it = std::find_if(pool.begin(), pool.end(), [&](const PoolEntry& e) { return e.texture == texture; });
  // A target that is not in the pool is ignored.
  if (it == pool.end()) return;
  it->inUse = false;
  // Keep the most recently released at the back; drop the oldest idle ones.
  PoolEntry entry = std::move(*it);
  pool.erase(it);
  pool.push_back(std::move(entry));
  size_t idle = static_cast<size_t>(std::count_if(pool.begin(), pool.end(), [](const PoolEntry& e) { return !e.inUse; }));
  // Walks from the oldest release, skipping entries in use: with nine idle targets, the frontmost
  // idle one is dropped.
  for (auto i = pool.begin(); idle > kMaxIdleTemporaries && i != pool.end();) {
    if (!i->inUse) {
      i = pool.erase(i);
      --idle;
    } else {
      ++i;
    }
  }
}

RenderTexture* RenderTexture::active() { return g_active; }

void RenderTexture::SetActive(RenderTexture* texture) { g_active = texture; }

}  // namespace engine
