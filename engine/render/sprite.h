#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture2D;

// A rectangle of a texture, with a pivot and a scale of 100 pixels per world unit.
class Sprite {
 public:
  // rect in texture pixels (origin bottom-left); pivot normalised (0.5, 0.5 = centre);
  // border (left, bottom, right, top) in pixels, for sliced drawing.
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f,
         std::string name = "");
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.f);

  const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
  const Rect& rect() const { return m_rect; }
  Vector2 pivot() const { return m_pivot; }  // normalised
  float pixelsPerUnit() const { return m_pixelsPerUnit; }
  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
  };
  Border border;
  // Local bounds in world units around the pivot.
  Bounds bounds() const;

 private:
  std::shared_ptr<Texture2D> m_texture;
  Rect m_rect;
  Vector2 m_pivot;
  float m_pixelsPerUnit;
  std::string m_name;
};

// Sprites packed into one picture, found by name.
class SpriteAtlas {
 public:
  explicit SpriteAtlas(std::string name = "") : m_name(std::move(name)) {}
  const std::string& name() const { return m_name; }
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;  // null when absent
  int spriteCount() const { return static_cast<int>(m_sprites.size()); }
  std::vector<std::shared_ptr<Sprite>> GetSprites() const;  // sorted by name
  void Add(std::shared_ptr<Sprite> sprite);

 private:
  std::string m_name;
  std::map<std::string, std::shared_ptr<Sprite>> m_sprites;
};

}  // namespace engine
