/*
 * Builds a skeleton and its animation state over shared rig data, moves them forward in time and
 * turns the pose into textured quads in rig units. Initialize has to be given data first; until
 * then stepping and quad building return early. UpdateAnimation writes the pose into the skeleton
 * and BuildQuads reads it from there, so a slot recoloured between the two calls is drawn in its
 * new colour. Registration for stepping is separate and does not need a rig.
 */
#include "engine/skeletal/skeleton_instance.h"

#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/skeletal/skeletal_system.h"

namespace engine {

SkeletonInstance::~SkeletonInstance() { StopStepping(); }

void SkeletonInstance::Initialize(std::shared_ptr<const SkeletonData> data) {
  m_state.reset();
  m_skeleton.reset();
  m_data = std::move(data);
  if (!m_data) return;
  m_skeleton = std::make_unique<Skeleton>(m_data);
  m_state = std::make_unique<AnimationState>(m_data);
  if (!initialSkinName.empty()) {
    m_skeleton->SetSkin(initialSkinName);
    m_skeleton->SetSlotsToSetupPose();
  }
  // The animation is set but not applied here, so the skeleton stays in its setup pose until the
  // first UpdateAnimation.
  if (!startingAnimation.empty()) m_state->SetAnimation(0, startingAnimation, startingLoop);
  m_skeleton->UpdateWorldTransform();
}

bool SkeletonInstance::Initialize(const std::string& resourcePath) {
  std::shared_ptr<const SkeletonData> data;
  // Without a current world nothing is loaded, and the null data passed on still drops any earlier
  // rig.
  if (World::Current() != nullptr) {
    RegisterSkeletalLoaders();
    data = Resources::Load<SkeletonData>(resourcePath);
  }
  Initialize(data);
  return data != nullptr;
}

void SkeletonInstance::UpdateAnimation(float seconds) {
  if (!m_skeleton || freeze) return;
  m_state->Update(seconds * timeScale);
  m_state->Apply(*m_skeleton);
  m_skeleton->UpdateWorldTransform();
}

void SkeletonInstance::BuildQuads(std::vector<Quad>& out, Color tint) const {
  out.clear();
  if (!m_skeleton) return;
  const Color rig = m_skeleton->color;
  const Color base{tint.r * rig.r, tint.g * rig.g, tint.b * rig.b, tint.a * rig.a};
  for (const Slot& slot : m_skeleton->slots()) {
    const RegionAttachment* attachment = slot.attachment();
    if (attachment == nullptr) continue;
    const Color color{base.r * slot.color.r, base.g * slot.color.g, base.b * slot.color.b, base.a * slot.color.a};
    // Alphas multiply, so tint 0.5, rig 0.5 and slot 0.8 give 0.2, while a zero in any of them
    // drops the quad.
    if (color.a <= 0.f) continue;
    const std::shared_ptr<Sprite>& sprite = m_data->PictureOf(*attachment);
    if (!sprite || !sprite->texture()) continue;
    const Texture2D& texture = *sprite->texture();
    if (texture.width() <= 0 || texture.height() <= 0) continue;
    const Rect& rect = sprite->rect();
    Quad quad;
    quad.texture = &texture;
    quad.color = color;
    const float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
    // Pixels become fractions of the texture: a rect at (64, 0) sized 32 by 32 in a 128 by 64
    // texture gives x 0.5, y 0, width 0.25, height 0.5.
    quad.uv = {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
    const auto corners = attachment->Corners(rect.width, rect.height);
    for (int i = 0; i < 4; ++i) quad.corners[i] = slot.bone().LocalToWorld(corners[static_cast<size_t>(i)]);
    out.push_back(quad);
  }
}

void SkeletonInstance::StartStepping() {
  if (SkeletalSystem* system = SkeletalSystem::Get()) system->Register(this);
}

void SkeletonInstance::StopStepping() {
  // A negative slot makes repeated calls harmless, as when a disabled renderer is later destroyed.
  if (m_stepSlot < 0) return;
  if (SkeletalSystem* system = SkeletalSystem::Find()) system->Unregister(this);
  m_stepSlot = -1;
}

}  // namespace engine
