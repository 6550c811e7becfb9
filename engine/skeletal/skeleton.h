#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/skeletal/skeleton_data.h"

namespace engine {

class Skeleton;

// A bone of a live skeleton. The local pose (relative to the parent, rig units and degrees)
// is free to change; world values (in the skeleton's own space) follow at the next
// Skeleton::UpdateWorldTransform.
class Bone {
 public:
  Bone(const BoneData& data, Bone* parent) : m_data(&data), m_parent(parent) { SetToSetupPose(); }

  const BoneData& data() const { return *m_data; }
  const std::string& name() const { return m_data->name; }
  Bone* parent() const { return m_parent; }  // not owning

  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;

  void SetToSetupPose();
  // Skeleton space: bone space to skeleton space, and the bone's origin there.
  const Transform::Affine& world() const { return m_world; }
  Vector2 worldPosition() const { return {m_world.tx, m_world.ty}; }
  float worldRotation() const;  // degrees
  Vector2 LocalToWorld(Vector2 local) const;

 private:
  friend class Skeleton;
  void UpdateWorld();

  const BoneData* m_data;
  Bone* m_parent;
  Transform::Affine m_world;
};

// A slot of a live skeleton: its colour and the attachment it shows now.
class Slot {
 public:
  Slot(const SlotData& data, Bone& bone, Skeleton& skeleton) : m_data(&data), m_bone(&bone), m_skeleton(&skeleton) {}

  const SlotData& data() const { return *m_data; }
  const std::string& name() const { return m_data->name; }
  Bone& bone() const { return *m_bone; }

  // Multiplies the slot's picture.
  Color color = Color::white();

  // The attachment name shown; the current skin (then the rig's default skin) says what
  // picture that name is. Empty for none.
  const std::string& attachmentName() const { return m_attachmentName; }
  const RegionAttachment* attachment() const { return m_attachment; }  // null when none
  void SetAttachmentName(std::string_view name);
  void SetToSetupPose();

 private:
  friend class Skeleton;
  void Resolve();

  const SlotData* m_data;
  Bone* m_bone;          // not owning
  Skeleton* m_skeleton;  // not owning
  std::string m_attachmentName;
  const RegionAttachment* m_attachment = nullptr;  // owned by a skin
};

// One live rig: bones, slots in draw order (back to front), the current skin and a tint.
class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& data() const { return *m_data; }
  const std::shared_ptr<const SkeletonData>& dataShared() const { return m_data; }

  std::vector<Bone>& bones() { return m_bones; }
  const std::vector<Bone>& bones() const { return m_bones; }
  std::vector<Slot>& slots() { return m_slots; }
  const std::vector<Slot>& slots() const { return m_slots; }
  // Null (and a warning once per rig and name) when missing.
  Bone* FindBone(std::string_view name);
  Slot* FindSlot(std::string_view name);

  // Multiplies every slot's picture.
  Color color = Color::white();

  // The skin that names attachments; null for the rig's default skin alone.
  const Skin* skin() const { return m_skin.get(); }
  // A skin of the rig by name; an unknown name changes nothing (a warning once) and
  // answers false.
  bool SetSkin(std::string_view name);
  // A copy of a skin built by the game (for example rig skins added together).
  void SetSkin(const Skin& skin);
  void ClearSkin();
  // Slots keep their attachment names; they show what the new skin calls by those names.

  // The current skin's attachment of that name for the slot, else the default skin's.
  const RegionAttachment* GetAttachment(int slotIndex, std::string_view name) const;
  // Shows `attachmentName` (empty for none) on a slot; false for an unknown slot.
  bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

  void SetToSetupPose();
  void SetBonesToSetupPose();
  // Setup attachments and setup colours of every slot.
  void SetSlotsToSetupPose();

  // Recomputes every bone's world values from the local poses.
  void UpdateWorldTransform();

 private:
  friend class Slot;
  void ResolveAllSlots();

  std::shared_ptr<const SkeletonData> m_data;
  std::vector<Bone> m_bones;  // never resized after construction: bones and slots point in
  std::vector<Slot> m_slots;
  std::shared_ptr<const Skin> m_skin;
};

}  // namespace engine
