#pragma once

#include <map>
#include <optional>
#include <string>

#include "data/catalogue_enums.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class SkeletonGraphic;
class SkeletonRenderer;
}  // namespace engine

// The bone of the doll's rig that each category sits on, where the change effect plays when
// an item of that category is put on.
class CategoryBoneReference : public engine::Component {
 public:
  std::map<CosmeticCategories, std::string> bonesByCategory;
  // The rig whose bones these are: the UI graphic when set, else the world rig.
  engine::Ref<engine::SkeletonRenderer> skeletonAnimation;
  engine::Ref<engine::SkeletonGraphic> skeletonGraphic;

  // World position of the category's bone. A category missing from the map logs an error
  // and answers the skin's bone; none while the rig or the bone is missing.
  std::optional<engine::Vector3> GetBoneTransform(CosmeticCategories category) const;
};
