/*
 * Poses one live rig from shared SkeletonData. Bones copy their setup values, which may then be
 * changed freely, and UpdateWorldTransform turns them into matrices in skeleton space. Slots hold
 * a name and a raw pointer to what that name means in the current skin or the default one, so
 * every change of skin has to resolve all slots again.
 */
#include "engine/skeletal/skeleton.h"

#include <cmath>

namespace engine {

void Bone::SetToSetupPose() {
  x = m_data->x;
  y = m_data->y;
  rotation = m_data->rotation;
  scaleX = m_data->scaleX;
  scaleY = m_data->scaleY;
}

// a and b hold the bone's transformed x axis, so a negative scaleX turns the answer by 180
// degrees.
float Bone::worldRotation() const { return std::atan2(m_world.b, m_world.a) * Mathf::Rad2Deg; }

Vector2 Bone::LocalToWorld(Vector2 local) const {
  Vector3 p = m_world.Apply(Vector3(local));
  return {p.x, p.y};
}

void Bone::UpdateWorld() {
  const float radians = rotation * Mathf::Deg2Rad;
  const float cosine = std::cos(radians), sine = std::sin(radians);
  Transform::Affine local;
  local.a = cosine * scaleX;
  local.b = sine * scaleX;
  local.c = -sine * scaleY;
  local.d = cosine * scaleY;
  local.tx = x;
  local.ty = y;
  // The parent's m_world must already be up to date, which the bone order guarantees.
  m_world = m_parent == nullptr ? local : local.Then(m_parent->m_world);
}

void Slot::SetAttachmentName(std::string_view name) {
  // A name that found nothing earlier is looked up again; only a resolved or empty name is
  // skipped.
  if (name == m_attachmentName && (m_attachment != nullptr || name.empty())) return;
  m_attachmentName.assign(name);
  Resolve();
}

void Slot::SetToSetupPose() {
  color = m_data->color;
  SetAttachmentName(m_data->attachmentName);
}

void Slot::Resolve() {
  m_attachment = m_attachmentName.empty() ? nullptr : m_skeleton->GetAttachment(m_data->index, m_attachmentName);
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {
  // Reserving first keeps the addresses stable, since children take pointers to bones already in
  // the vector.
  m_bones.reserve(m_data->bones().size());
  for (const BoneData& bone : m_data->bones())
    m_bones.emplace_back(bone, bone.parent >= 0 ? &m_bones[static_cast<size_t>(bone.parent)] : nullptr);
  m_slots.reserve(m_data->slots().size());
  for (const SlotData& slot : m_data->slots())
    m_slots.emplace_back(slot, m_bones[static_cast<size_t>(slot.bone)], *this);
  // Bones took their setup pose in their constructor, so only the slots still need theirs.
  SetSlotsToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
  int index = m_data->FindBoneIndex(name);
  if (index >= 0) return &m_bones[static_cast<size_t>(index)];
  m_data->WarnMissingOnce("bone", name);
  return nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name) {
  int index = m_data->FindSlotIndex(name);
  if (index >= 0) return &m_slots[static_cast<size_t>(index)];
  m_data->WarnMissingOnce("slot", name);
  return nullptr;
}

bool Skeleton::SetSkin(std::string_view name) {
  std::shared_ptr<const Skin> skin = m_data->FindSkinShared(name);
  if (!skin) {
    m_data->WarnMissingOnce("skin", name);
    return false;
  }
  m_skin = std::move(skin);
  // Replacing m_skin may free the skin the slots point into, so they must be resolved before
  // anyone reads them.
  ResolveAllSlots();
  return true;
}

void Skeleton::SetSkin(const Skin& skin) {
  m_skin = std::make_shared<const Skin>(skin);
  ResolveAllSlots();
}

void Skeleton::ClearSkin() {
  m_skin.reset();
  ResolveAllSlots();
}

const RegionAttachment* Skeleton::GetAttachment(int slotIndex, std::string_view name) const {
  // A skin only needs entries for what it changes; the rest comes from the default skin.
  if (m_skin)
    if (const RegionAttachment* found = m_skin->GetAttachment(slotIndex, name)) return found;
  if (const Skin* fallback = m_data->defaultSkin()) return fallback->GetAttachment(slotIndex, name);
  return nullptr;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
  Slot* slot = FindSlot(slotName);
  if (slot == nullptr) return false;
  slot->SetAttachmentName(attachmentName);
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& bone : m_bones) bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (Slot& slot : m_slots) slot.SetToSetupPose();
}

void Skeleton::UpdateWorldTransform() {
  // Parents come before their children in the rig, so one pass in order is enough.
  for (Bone& bone : m_bones) bone.UpdateWorld();
}

void Skeleton::ResolveAllSlots() {
  for (Slot& slot : m_slots) slot.Resolve();
}

}  // namespace engine
