#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/skeletal/skeleton_instance.h"

namespace engine {

// A rig drawn in the world, sorted among sprites by sorting layer and order. One rig unit is
// 1 / pixelsPerUnit of the rig world units under the object's transform (100 art pixels to a
// unit by default, as sprites).
class SkeletonRenderer : public Renderer, public SkeletonInstance {
 public:
  SkeletonRenderer() = default;
  ~SkeletonRenderer() override;

  // Multiplies the whole rig, on top of the rig's own tint (the material colour).
  Color color = Color::white();

  // Rig space to world space.
  Transform::Affine RigToWorld() const;
  // World position of a bone's origin; none when the rig or the bone is missing.
  std::optional<Vector3> BoneWorldPosition(std::string_view bone) const;
  // The pictures of the current pose in world space, back to front (what Draw draws).
  void BuildWorldQuads(std::vector<Vector3>& corners, std::vector<Quad>& quads) const;

  Bounds bounds() const override;
  void Draw(const RenderContext& context) override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  mutable std::vector<Quad> m_quads;
};

}  // namespace engine
