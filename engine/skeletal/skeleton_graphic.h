#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/skeletal/skeleton_instance.h"
#include "engine/ui/graphic.h"

namespace engine {

// A rig drawn inside a canvas, among the other graphics in hierarchy order. One rig unit is
// one unit of the rect transform's local space (a canvas pixel); the rig's origin sits at the
// rect's pivot. The graphic's colour tints the whole rig, on top of the rig's own tint, and
// canvas groups fade it as any graphic. The rect only answers raycasts; the rig draws
// whatever size it is.
class SkeletonGraphic : public Graphic, public SkeletonInstance {
 public:
  SkeletonGraphic() = default;
  ~SkeletonGraphic() override;

  // World position of a bone's origin; none when the rig or the bone is missing.
  std::optional<Vector3> BoneWorldPosition(std::string_view bone) const;

  void DrawGraphic(const UiDrawContext& context) override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Quad> m_quads;
  UiMesh m_mesh;
};

}  // namespace engine
