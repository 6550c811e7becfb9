/*
 * Turns a pixel rectangle of a texture into a sprite sized in world units, and keeps sprites in an
 * atlas keyed and ordered by name. The constructor replaces a scale of zero or less, so later
 * divisions by it hold.
 */
#include "engine/render/sprite.h"

#include "engine/render/texture.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, std::string name)
    : m_texture(std::move(texture)),
      m_rect(rect),
      m_pivot(pivot),
      m_pixelsPerUnit(pixelsPerUnit > 0.f ? pixelsPerUnit : 100.f),
      m_name(std::move(name)) {
  if (m_name.empty() && m_texture) m_name = m_texture->name;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
  return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

Bounds Sprite::bounds() const {
  const float w = m_rect.width / m_pixelsPerUnit;
  const float h = m_rect.height / m_pixelsPerUnit;
  // The first vector is the centre, the second the full size: 200x100 pixels at scale 100 with
  // pivot (0, 0) gives centre (1, 0.5) and size (2, 1).
  return Bounds{Vector3((0.5f - m_pivot.x) * w, (0.5f - m_pivot.y) * h, 0.f), Vector3(w, h, 0.f)};
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  auto it = m_sprites.find(name);
  return it == m_sprites.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Sprite>> SpriteAtlas::GetSprites() const {
  std::vector<std::shared_ptr<Sprite>> out;
  out.reserve(m_sprites.size());
  for (const auto& [name, sprite] : m_sprites) out.push_back(sprite);
  return out;
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
  // A later sprite of the same name replaces the earlier one; renaming a sprite afterwards leaves
  // its key unchanged.
  if (sprite) m_sprites[sprite->name()] = std::move(sprite);
}

}  // namespace engine
