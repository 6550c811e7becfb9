#include "tests/content/doll_stage.h"

#include "data/cache_data.h"
#include "data/const.h"
#include "data/cosmetic_category_data.h"
#include "data/data_templates.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "dolls/character_cosmetic_control.h"
#include "dolls/doll_factory.h"
#include "dolls/doll_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/skeletal/skeleton_data.h"
#include "engine/skeletal/skeleton_renderer.h"

#include <algorithm>

void DollStage::SetUp() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = TestWorld::Rendering::Software;
  options.screenWidth = ScreenWidth();
  options.screenHeight = ScreenHeight();
  m_world = std::make_unique<TestWorld>(options);
  RegisterDataTemplates(m_world->world());
  RegisterDollTemplates(m_world->world().resources());
  m_world->world().RegisterScene("DollStage", [this](engine::Scene) {
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->transform()->SetPosition({0, 0, -10});
    m_camera = object->AddComponent<engine::Camera>();
    m_camera->orthographicSize = ViewHeight() / 2;
    m_camera->backgroundColor = engine::Color(0.93f, 0.9f, 0.96f, 1.f);
  });
  engine::SceneManager::LoadScene("DollStage");
  m_world->Step();
  m_rig = engine::Resources::Load<engine::SkeletonData>(DollSetup::Get().rig);
}

void DollStage::TearDown() {
  m_rig.reset();
  m_world.reset();
  m_records.clear();
}

CharacterCosmeticControl* DollStage::Spawn(const std::string& name, const CharacterData& doll, engine::Vector3 position,
                                           float scale) {
  engine::GameObject* object = CreateDoll(DollView::World, DollRig::Single, nullptr, name);
  object->transform()->SetPosition(position);
  object->transform()->SetLocalScale({scale, scale, 1});
  auto* control = object->GetComponent<CharacterCosmeticControl>();
  m_records.push_back(std::make_unique<CharacterData>(doll));
  control->Setup(*m_records.back());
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
  float viewWidth = ViewHeight() * ScreenWidth() / ScreenHeight();
  float scale = std::max(ViewHeight() / size.y, viewWidth / size.x);
  object->transform()->SetLocalScale({scale, scale, 1});
}

std::shared_ptr<engine::Texture2D> DollStage::Frame() {
  m_world->Step();
  return m_world->CaptureScreen();
}
