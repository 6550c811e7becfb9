#include "tests/content/doll_stage.h"

#include <algorithm>

#include "data/cosmetic_category_data.h"
#include "data/sql_database_wrapper.h"
#include "dolls/character_cosmetic_control.h"
#include "dolls/doll_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/skeletal/skeleton_data.h"
#include "engine/skeletal/skeleton_renderer.h"

void DollStage::SetUp() {
  DollWorld::SetUp();
  m_rig = engine::Resources::Load<engine::SkeletonData>(DollSetup::Get().rig);
}

void DollStage::TearDown() {
  m_rig.reset();
  DollWorld::TearDown();
}

CharacterCosmeticControl* DollStage::Spawn(const std::string& name, const CharacterData& doll, engine::Vector3 position,
                                           float scale) {
  auto* control = dynamic_cast<CharacterCosmeticControl*>(DollWorld::Spawn(DollView::World, DollRig::Single, doll, position, scale));
  control->gameObject()->SetName(name);
  return control;
}

engine::SkeletonRenderer* DollStage::RendererOf(CharacterCosmeticControl* doll) {
  return doll->GetGameObject()->GetComponent<engine::SkeletonRenderer>();
}

void DollStage::AddBackground(int itemId) {
  auto item = SQLDatabaseWrapper::GetCosmeticItemData(itemId);
  auto category = SQLDatabaseWrapper::GetCosmeticCategoryData(CosmeticCategories::background);
  if (!item || !category) return;
  auto sprite = engine::Resources::Load<engine::Sprite>("CosmeticsRes/" + category->path + "/" + item->filename);
  if (!sprite) return;
  engine::GameObject* object = engine::GameObject::Create("Background");
  object->transform()->SetPosition({0, 0, 5});
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = sprite;
  renderer->sortingOrder = -100;
  // Cover the whole view, as the room display does, keeping the picture's aspect.
  engine::Vector3 size = sprite->bounds().size;
  float viewWidth = ViewHeight() * static_cast<float>(ScreenWidth()) / static_cast<float>(ScreenHeight());
  float scale = std::max(ViewHeight() / size.y, viewWidth / size.x);
  object->transform()->SetLocalScale({scale, scale, 1});
}
