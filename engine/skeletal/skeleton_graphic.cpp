#include "engine/skeletal/skeleton_graphic.h"

namespace engine {

SkeletonGraphic::~SkeletonGraphic() { StopStepping(); }

void SkeletonGraphic::OnEnable() { StartStepping(); }

void SkeletonGraphic::OnDisable() { StopStepping(); }

std::optional<Vector3> SkeletonGraphic::BoneWorldPosition(std::string_view name) const {
  if (skeleton() == nullptr) return std::nullopt;
  const Bone* bone = skeleton()->FindBone(name);
  if (bone == nullptr) return std::nullopt;
  return transform()->TransformPoint(Vector3(bone->worldPosition()));
}

void SkeletonGraphic::DrawGraphic(const UiDrawContext& context) {
  if (skeleton() == nullptr) return;
  // Bones moved by game code after the animation step still draw where they are now.
  skeleton()->UpdateWorldTransform();
  BuildQuads(m_quads, color);
  // One draw per run of quads that share a picture, in slot order.
  m_mesh.Clear();
  const Texture2D* texture = nullptr;
  for (const Quad& quad : m_quads) {
    if (quad.texture != texture && !m_mesh.indices.empty()) {
      DrawMesh(context, texture, m_mesh);
      m_mesh.Clear();
    }
    texture = quad.texture;
    const Vector2 corners[4] = {quad.corners[0], quad.corners[3], quad.corners[2], quad.corners[1]};
    const Rect& uv = quad.uv;
    const Vector2 uvs[4] = {
        {uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    m_mesh.AddQuad(corners, uvs, quad.color);
  }
  if (!m_mesh.indices.empty()) DrawMesh(context, texture, m_mesh);
}

}  // namespace engine
