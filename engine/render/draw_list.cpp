#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstring>

#include "engine/render/render_texture.h"

namespace engine {

static_assert(sizeof(Vertex) == 5 * sizeof(float), "vertices compare as plain bytes");

void DrawList::Reset() {
  m_commands.clear();
  m_vertices.clear();
  m_indices.clear();
}

void DrawList::SetTarget(RenderTexture* target) {
  Command& c = m_commands.emplace_back();
  c.kind = Kind::Target;
  c.target = target;
  if (target != nullptr) {
    c.id = target->id();
    c.width = target->width();
    c.height = target->height();
  }
}

void DrawList::Clear(Color color) {
  Command& c = m_commands.emplace_back();
  c.kind = Kind::Clear;
  c.color = color;
}

void DrawList::SetClip(const IntRect* clip) {
  Command& c = m_commands.emplace_back();
  c.kind = clip != nullptr ? Kind::Clip : Kind::NoClip;
  if (clip != nullptr) c.clip = *clip;
}

void DrawList::DrawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, BlendMode blend) {
  Command& c = m_commands.emplace_back();
  c.kind = Kind::Draw;
  c.blend = blend;
  c.texture = texture;
  if (texture != nullptr) {
    c.id = texture->id();
    c.version = texture->version();
    c.width = texture->width();
    c.height = texture->height();
    c.format = static_cast<uint8_t>(texture->format());
    c.filter = static_cast<uint8_t>(texture->filterMode);
  }
  vertexCount = vertices != nullptr ? std::max(0, vertexCount) : 0;
  c.firstVertex = static_cast<uint32_t>(m_vertices.size());
  c.vertexCount = static_cast<uint32_t>(vertexCount);
  m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
  c.indexed = indices != nullptr;
  indexCount = indices != nullptr ? std::max(0, indexCount) : 0;
  c.firstIndex = static_cast<uint32_t>(m_indices.size());
  c.indexCount = static_cast<uint32_t>(indexCount);
  m_indices.insert(m_indices.end(), indices, indices + indexCount);
}

void DrawList::Replay(IRenderBackend& backend, size_t first) const {
  for (size_t i = first; i < m_commands.size(); ++i) {
    const Command& c = m_commands[i];
    switch (c.kind) {
      case Kind::Target: backend.SetTarget(c.target); break;
      case Kind::Clear: backend.Clear(c.color); break;
      case Kind::Clip: backend.SetClip(&c.clip); break;
      case Kind::NoClip: backend.SetClip(nullptr); break;
      case Kind::Draw:
        backend.DrawTriangles(c.texture, m_vertices.data() + c.firstVertex, static_cast<int>(c.vertexCount),
                              c.indexed ? m_indices.data() + c.firstIndex : nullptr, static_cast<int>(c.indexCount),
                              c.blend);
        break;
    }
  }
}

void DrawList::ReplayEndState(IRenderBackend& backend) const {
  const Command* target = nullptr;
  const Command* clip = nullptr;
  for (const Command& c : m_commands) {
    if (c.kind == Kind::Target) {
      target = &c;
      clip = nullptr;  // a new target starts without a clip
    } else if (c.kind == Kind::Clip || c.kind == Kind::NoClip) {
      clip = &c;
    }
  }
  if (target == nullptr) return;
  backend.SetTarget(target->target);
  if (clip != nullptr) backend.SetClip(clip->kind == Kind::Clip ? &clip->clip : nullptr);
}

bool DrawList::RedrawsWhatItDraws(int screenWidth, int screenHeight) const {
  struct Cleared {
    uint64_t target;
    IntRect rect;
  };
  std::vector<Cleared> cleared;
  uint64_t target = 0;
  IntRect bounds{0, 0, screenWidth, screenHeight};
  IntRect area = bounds;
  const auto within = [](const IntRect& inner, const IntRect& outer) {
    return inner.width <= 0 || inner.height <= 0 ||
           (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
            inner.y + inner.height <= outer.y + outer.height);
  };
  for (const Command& c : m_commands) {
    switch (c.kind) {
      case Kind::Target:
        target = c.id;
        bounds = c.target != nullptr ? IntRect{0, 0, c.width, c.height} : IntRect{0, 0, screenWidth, screenHeight};
        area = bounds;
        break;
      case Kind::Clip: {
        const int x0 = std::max(bounds.x, c.clip.x), y0 = std::max(bounds.y, c.clip.y);
        const int x1 = std::min(bounds.width, c.clip.x + std::max(0, c.clip.width));
        const int y1 = std::min(bounds.height, c.clip.y + std::max(0, c.clip.height));
        area = IntRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        break;
      }
      case Kind::NoClip: area = bounds; break;
      case Kind::Clear: cleared.push_back({target, area}); break;
      case Kind::Draw: {
        const bool covered = std::any_of(cleared.begin(), cleared.end(), [&](const Cleared& done) {
          return done.target == target && within(area, done.rect);
        });
        if (!covered) return false;
        break;
      }
    }
  }
  return true;
}

std::vector<uint64_t> DrawList::Targets() const {
  std::vector<uint64_t> targets{0};
  for (const Command& c : m_commands)
    if (c.kind == Kind::Target && std::find(targets.begin(), targets.end(), c.id) == targets.end())
      targets.push_back(c.id);
  return targets;
}

uint64_t DrawList::LastTarget(uint64_t otherwise) const {
  for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
    if (it->kind == Kind::Target) return it->id;
  return otherwise;
}

bool DrawList::Uses(uint64_t textureId, size_t first) const {
  if (first >= m_commands.size()) return false;
  return std::any_of(m_commands.begin() + static_cast<std::ptrdiff_t>(first), m_commands.end(), [&](const Command& c) {
    return (c.kind == Kind::Draw || c.kind == Kind::Target) && c.id == textureId && textureId != 0;
  });
}

bool DrawList::Same(const Command& a, const Command& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Kind::Target: return a.id == b.id && a.width == b.width && a.height == b.height;
    case Kind::Clear: return Color32::From(a.color) == Color32::From(b.color);
    case Kind::Clip: return a.clip == b.clip;
    case Kind::NoClip: return true;
    case Kind::Draw:
      return a.id == b.id && a.version == b.version && a.width == b.width && a.height == b.height &&
             a.format == b.format && a.filter == b.filter && a.blend == b.blend && a.indexed == b.indexed &&
             a.vertexCount == b.vertexCount && a.indexCount == b.indexCount;
  }
  return false;
}

bool DrawList::operator==(const DrawList& other) const {
  if (m_commands.size() != other.m_commands.size() || m_vertices.size() != other.m_vertices.size() ||
      m_indices.size() != other.m_indices.size())
    return false;
  for (size_t i = 0; i < m_commands.size(); ++i)
    if (!Same(m_commands[i], other.m_commands[i])) return false;
  // Same counts command by command put the vertices and indices at the same offsets.
  const auto same = [](const auto& a, const auto& b) {
    return a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
  };
  return same(m_vertices, other.m_vertices) && same(m_indices, other.m_indices);
}

}  // namespace engine
