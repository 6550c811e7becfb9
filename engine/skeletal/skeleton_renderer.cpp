/*
 * Places a rig in the world: the inherited code builds quads in rig units, and one affine carries
 * their corners to world space. Drawing, bounds and bone lookup share that mapping, so they agree
 * on where the rig is. Drawing and bounds also refresh the bones first and refill the same quad
 * buffer, so its contents last only until the next such call.
 */
#include "engine/skeletal/skeleton_renderer.h"

#include <algorithm>

namespace engine {

SkeletonRenderer::~SkeletonRenderer() { StopStepping(); }

void SkeletonRenderer::OnEnable() { StartStepping(); }

void SkeletonRenderer::OnDisable() { StopStepping(); }

Transform::Affine SkeletonRenderer::RigToWorld() const {
  const float units = skeletonData() ? 1.f / skeletonData()->pixelsPerUnit() : 0.01f;
  Transform::Affine rig;
  rig.a = units;
  rig.d = units;
  // The scale comes before the object's transform: at 100 pixels per unit, a bone at x 50 is at
  // local x 0.5, which the transform then moves, turns and scales.
  return rig.Then(transform()->localToWorld());
}

std::optional<Vector3> SkeletonRenderer::BoneWorldPosition(std::string_view name) const {
  if (skeleton() == nullptr) return std::nullopt;
  const Bone* bone = skeleton()->FindBone(name);
  if (bone == nullptr) return std::nullopt;
  return RigToWorld().Apply(Vector3(bone->worldPosition()));
}

void SkeletonRenderer::BuildWorldQuads(std::vector<Vector3>& corners, std::vector<Quad>& quads) const {
  corners.clear();
  if (skeleton() == nullptr) {
    quads.clear();
    return;
  }
  skeleton()->UpdateWorldTransform();
  BuildQuads(quads, color);
  const Transform::Affine toWorld = RigToWorld();
  corners.reserve(quads.size() * 4);
  // Corners are stored flat, so quad i owns entries 4i to 4i + 3.
  for (const Quad& quad : quads)
    for (const Vector2& corner : quad.corners) corners.push_back(toWorld.Apply(Vector3(corner)));
}

Bounds SkeletonRenderer::bounds() const {
  std::vector<Vector3> corners;
  BuildWorldQuads(corners, m_quads);
  // With no rig or no visible quad, the bounds are an empty box at the object's position.
  if (corners.empty()) return {transform()->position(), {}};
  // Starting from a real corner keeps the world origin out of the box; x from 2 to 6 gives centre
  // 4 and size 4.
  Vector3 lo = corners[0], hi = corners[0];
  for (const Vector3& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
  }
  return {(lo + hi) / 2, hi - lo};
}

void SkeletonRenderer::Draw(const RenderContext& context) {
  if (skeleton() == nullptr) return;
  // Bones moved by game code after the animation step still draw where they are now.
  skeleton()->UpdateWorldTransform();
  BuildQuads(m_quads, color);
  const Transform::Affine toWorld = RigToWorld();
  for (const Quad& quad : m_quads) {
    const Vector3 corners[4] = {toWorld.Apply(Vector3(quad.corners[0])), toWorld.Apply(Vector3(quad.corners[1])),
                                toWorld.Apply(Vector3(quad.corners[2])), toWorld.Apply(Vector3(quad.corners[3]))};
    context.DrawQuad(quad.texture, corners, quad.uv, quad.color);
  }
}

}  // namespace engine
