#pragma once

#include <string>

namespace engine {
class GameObject;
class Resources;
class Transform;
}  // namespace engine

// Where a doll draws: among the world's sprites (stages, rooms), or inside a canvas (cards,
// popups), where one rig unit is one canvas pixel.
enum class DollView { World, Canvas };
// A single rig dresses and shows; a split doll also plays poses and actions and loads the
// rig of a part (the wings) only when one of its categories is worn.
enum class DollRig { Single, Split };

// The ready-made dolls, dressed by their ICharacterCosmeticControl after Setup. Every doll
// loops the idle and reacts when dressed; a world doll sparkles where an item is put on.
struct DollTemplates {
  static constexpr const char* kWorld = "Dolls/Doll";
  static constexpr const char* kCanvas = "Dolls/DollUI";
  static constexpr const char* kSplitWorld = "Dolls/DollSplit";
  static constexpr const char* kSplitCanvas = "Dolls/DollSplitUI";
};

// Builds a doll from the package's rig and its setup file, under `parent` (null: a root).
// A canvas doll needs a canvas above it.
engine::GameObject* CreateDoll(DollView view, DollRig rig, engine::Transform* parent, const std::string& name = "Doll");
// Registers the four templates above.
void RegisterDollTemplates(engine::Resources& resources);
