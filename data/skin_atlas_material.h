#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// A named texture slot the doll rig draws its pictures with. Until an item needs it a
// material holds a small placeholder of the same name as its real texture. The rig's
// drawing code implements this; SkinAtlasMaterial is the plain form.
class ISkinAtlasMaterial {
 public:
  virtual ~ISkinAtlasMaterial() = default;
  virtual const std::string& name() const = 0;
  virtual std::shared_ptr<engine::Texture2D> mainTexture() const = 0;
  virtual void SetMainTexture(std::shared_ptr<engine::Texture2D> texture) = 0;
};

class SkinAtlasMaterial : public ISkinAtlasMaterial {
 public:
  SkinAtlasMaterial(std::string name, std::shared_ptr<engine::Texture2D> texture)
      : m_name(std::move(name)), m_texture(std::move(texture)) {}
  const std::string& name() const override { return m_name; }
  std::shared_ptr<engine::Texture2D> mainTexture() const override { return m_texture; }
  void SetMainTexture(std::shared_ptr<engine::Texture2D> texture) override { m_texture = std::move(texture); }

 private:
  std::string m_name;
  std::shared_ptr<engine::Texture2D> m_texture;
};

// One skeleton atlas of the rig and the materials its pictures are drawn with.
struct SkinAtlasAsset {
  std::string name;
  std::vector<std::shared_ptr<ISkinAtlasMaterial>> materials;
};
