#include "dolls/doll_factory.h"

#include "dolls/category_bone_reference.h"
#include "dolls/character_anim_control.h"
#include "dolls/character_cosmetic_control.h"
#include "dolls/doll_setup.h"
#include "dolls/multi_character_cosmetic_control.h"
#include "dolls/parts_cosmetic_control.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/particle_system.h"
#include "engine/skeletal/skeleton_graphic.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "engine/ui/rect_transform.h"

namespace {

// Built inactive, so that every component wakes with its fields set, as from a template.
engine::GameObject* CreateAsleep(const std::string& name, engine::Transform* parent) {
  engine::GameObject* root = engine::GameObject::Create(name, parent);
  root->SetActive(false);
  return root;
}

// A short burst of sparkles, played where an item is put on.
engine::ParticleSystem* CreateChangeEffect(engine::Transform* parent) {
  engine::GameObject* object = engine::GameObject::Create("ChangeEffect", parent);
  auto* effect = object->AddComponent<engine::ParticleSystem>();
  effect->looping = false;
  effect->playOnAwake = false;
  effect->duration = 0.6f;
  effect->rateOverTime = 0.f;
  effect->bursts = {{0.f, 14}};
  effect->shape = engine::ParticleShape::Circle;
  effect->radius = 0.6f;
  effect->startLifetime = {0.35f, 0.7f};
  effect->startSpeed = {0.8f, 2.f};
  effect->startSize = {0.12f, 0.3f};
  effect->startColor = engine::Color(1.f, 0.95f, 0.75f, 1.f);
  effect->colorOverLifetimeEnd = engine::Color(1.f, 1.f, 1.f, 0.f);
  effect->sizeOverLifetimeEnd = 0.4f;
  effect->blendMode = engine::BlendMode::Additive;
  effect->simulationSpace = engine::ParticleSimulationSpace::World;
  effect->sortingOrder = 100;
  return effect;
}

CharacterAnimControl* AddAnimation(engine::GameObject* object, const DollSetup& setup) {
  auto* anim = object->AddComponent<CharacterAnimControl>();
  anim->idleAnim = setup.idleAnim;
  anim->allCharacterAnimId = setup.allCharacterAnimId;
  return anim;
}

template <class Control>
void Wire(Control* control, const DollSetup& setup, CharacterAnimControl* anim, CategoryBoneReference* bones) {
  control->characterAnim = anim;
  control->boneReference = bones;
  control->bodyColorSlotsNames = setup.bodyColorSlotsNames;
  control->hairBackColorSlotsNames = setup.hairBackColorSlotsNames;
}

engine::GameObject* CreateSingle(DollView view, engine::Transform* parent, const std::string& name) {
  const DollSetup& setup = DollSetup::Get();
  engine::GameObject* root = CreateAsleep(name, parent);
  auto* bones = root->AddComponent<CategoryBoneReference>();
  bones->bonesByCategory = setup.bonesByCategory;
  auto* anim = AddAnimation(root, setup);
  auto* control = root->AddComponent<CharacterCosmeticControl>();
  Wire(control, setup, anim, bones);
  if (view == DollView::Canvas) {
    root->SetLayer(engine::LayerMask::NameToLayer("UI"));
    root->AddComponent<engine::RectTransform>();
    auto* graphic = root->AddComponent<engine::SkeletonGraphic>();
    graphic->raycastTarget = false;
    graphic->Initialize(setup.rig);
    anim->skeletonGraphic = graphic;
    bones->skeletonGraphic = graphic;
    control->skeletonGraphic = graphic;
  } else {
    auto* rig = root->AddComponent<engine::SkeletonRenderer>();
    rig->Initialize(setup.rig);
    anim->skeletonAnimation = rig;
    bones->skeletonAnimation = rig;
    control->skeletonAnimation = rig;
    control->effectOnChange = CreateChangeEffect(root->transform());
  }
  return root;
}

engine::GameObject* CreateSplit(DollView view, engine::Transform* parent, const std::string& name) {
  const DollSetup& setup = DollSetup::Get();
  engine::GameObject* root = CreateAsleep(name, parent);
  if (view == DollView::Canvas) {
    root->SetLayer(engine::LayerMask::NameToLayer("UI"));
    root->AddComponent<engine::RectTransform>();
  }
  auto* composite = root->AddComponent<MultiCharacterCosmeticControl>();
  engine::ParticleSystem* effect = view == DollView::World ? CreateChangeEffect(root->transform()) : nullptr;
  if (setup.parts.empty()) engine::Debug::LogError("The doll's setup file lists no parts: a split doll draws nothing");
  // Parts are listed back to front: children in that order, world rigs sorted so.
  for (size_t i = 0; i < setup.parts.size(); ++i) {
    const DollPartSetup& partSetup = setup.parts[i];
    engine::GameObject* object = engine::GameObject::Create(partSetup.name, root->transform());
    auto* bones = object->AddComponent<CategoryBoneReference>();
    bones->bonesByCategory = setup.bonesByCategory;
    auto* anim = AddAnimation(object, setup);
    auto* part = object->AddComponent<PartsCosmeticControl>();
    Wire(part, setup, anim, bones);
    part->rigAssetName = partSetup.rigAssetName;
    if (view == DollView::Canvas) {
      object->SetLayer(root->layer());
      object->AddComponent<engine::RectTransform>();
    } else {
      auto* rig = object->AddComponent<engine::SkeletonRenderer>();
      rig->sortingOrder = static_cast<int>(i);
      anim->skeletonAnimation = rig;
      bones->skeletonAnimation = rig;
      part->skeletonAnimation = rig;
      part->effectOnChange = effect;
    }
    composite->partsCosmeticControls.emplace_back(part);
    composite->partsCosmeticControlCategories.push_back({partSetup.categories});
  }
  return root;
}

}  // namespace

engine::GameObject* CreateDoll(DollView view, DollRig rig, engine::Transform* parent, const std::string& name) {
  engine::GameObject* doll = rig == DollRig::Single ? CreateSingle(view, parent, name) : CreateSplit(view, parent, name);
  doll->SetActive(true);
  return doll;
}

void RegisterDollTemplates(engine::Resources& resources) {
  const struct {
    const char* path;
    DollView view;
    DollRig rig;
  } templates[] = {
      {DollTemplates::kWorld, DollView::World, DollRig::Single},
      {DollTemplates::kCanvas, DollView::Canvas, DollRig::Single},
      {DollTemplates::kSplitWorld, DollView::World, DollRig::Split},
      {DollTemplates::kSplitCanvas, DollView::Canvas, DollRig::Split},
  };
  for (const auto& entry : templates) {
    resources.RegisterTemplate(entry.path, [view = entry.view, rig = entry.rig](engine::Transform* parent) {
      return CreateDoll(view, rig, parent);
    });
  }
}
