#include "dolls/category_bone_reference.h"

#include "engine/core/debug.h"
#include "engine/skeletal/skeleton_graphic.h"
#include "engine/skeletal/skeleton_renderer.h"

std::optional<engine::Vector3> CategoryBoneReference::GetBoneTransform(CosmeticCategories category) const {
  auto found = bonesByCategory.find(category);
  if (found == bonesByCategory.end()) {
    engine::Debug::LogError("No bone found for category " + CategoryName(category) +
                            ", default hip bone will be used.");
    found = bonesByCategory.find(CosmeticCategories::skin);
    if (found == bonesByCategory.end()) return std::nullopt;
  }
  if (engine::SkeletonGraphic* graphic = skeletonGraphic.Get()) return graphic->BoneWorldPosition(found->second);
  if (engine::SkeletonRenderer* rig = skeletonAnimation.Get()) return rig->BoneWorldPosition(found->second);
  return std::nullopt;
}
