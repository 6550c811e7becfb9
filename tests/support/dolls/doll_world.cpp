#include "tests/support/dolls/doll_world.h"

#include <ostream>

#include "app/ui_kit.h"
#include "data/const.h"
#include "data/data_templates.h"
#include "data/sql_database_wrapper.h"
#include "dolls/i_character_cosmetic_control.h"
#include "dolls/multi_character_cosmetic_control.h"
#include "dolls/parts_cosmetic_control.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/skeletal/skeleton.h"
#include "engine/skeletal/skeleton_instance.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace doll_test {

std::ostream& operator<<(std::ostream& out, const Equip& equip) {
  return out << CategoryName(equip.category) << ":" << equip.itemId;
}

CharacterData Wearing(const std::vector<std::pair<CosmeticCategories, int>>& items, std::string id) {
  CharacterData record(std::move(id));
  for (const auto& [category, itemId] : items) {
    EquipSlotSaveData& slot = record.GetEquipSlot(category);
    if (auto item = SQLDatabaseWrapper::GetCosmeticItemData(itemId)) {
      slot.SetEquipItem(*item);
    } else {
      slot.item_id = itemId;
    }
  }
  return record;
}

std::vector<std::pair<CosmeticCategories, int>> SlotItems(const CharacterData& record) {
  std::vector<std::pair<CosmeticCategories, int>> items;
  for (const auto& [key, slot] : record.equipSlots) items.emplace_back(Const::IntToCategory(slot.id), slot.item_id);
  return items;
}

int ItemIn(const CharacterData& record, CosmeticCategories category) {
  const EquipSlotSaveData* slot = record.FindEquipSlot(category);
  return slot != nullptr ? slot->item_id : -2;
}

void DollWorld::SetUp() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = Pictures() ? TestWorld::Rendering::Software : TestWorld::Rendering::Null;
  options.screenWidth = ScreenWidth();
  options.screenHeight = ScreenHeight();
  options.engineSystems = EngineSystems();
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
    m_canvas = UiKit::CreateScreenCanvas("Canvas");
  });
  engine::SceneManager::LoadScene("DollStage");
  m_world->Step();
}

void DollWorld::TearDown() {
  m_world.reset();
  m_records.clear();
}

ICharacterCosmeticControl* DollWorld::Spawn(DollView view, DollRig rig, CharacterData record, engine::Vector3 position,
                                            float scale) {
  engine::Transform* parent = view == DollView::Canvas ? m_canvas->transform() : nullptr;
  engine::GameObject* object = CreateDoll(view, rig, parent);
  if (view == DollView::Canvas) {
    auto* rect = object->GetComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({position.x, position.y});
  } else {
    object->transform()->SetPosition(position);
  }
  object->transform()->SetLocalScale({scale, scale, 1.f});
  auto* doll = object->GetComponent<ICharacterCosmeticControl>();
  m_records.push_back(std::make_unique<CharacterData>(std::move(record)));
  doll->Setup(*m_records.back());
  return doll;
}

CharacterData& DollWorld::RecordOf(ICharacterCosmeticControl* doll) { return *doll->GetCharacterData(); }

void DollWorld::Listen(ICharacterCosmeticControl* doll, std::vector<Equip>& equips) {
  doll->AddItemEquipDelegate(
      [&equips](CosmeticCategories category, const CosmeticItemData& item) { equips.push_back({category, item.id}); });
}

std::vector<PartsCosmeticControl*> PartsOf(ICharacterCosmeticControl* doll) {
  auto* composite = dynamic_cast<MultiCharacterCosmeticControl*>(doll);
  return composite != nullptr ? composite->Parts() : std::vector<PartsCosmeticControl*>{};
}

PartsCosmeticControl* Part(ICharacterCosmeticControl* doll, const std::string& name) {
  for (PartsCosmeticControl* part : PartsOf(doll)) {
    if (part->gameObject()->name() == name) return part;
  }
  return nullptr;
}

engine::SkeletonInstance* RigOf(ICharacterCosmeticControl* doll) {
  if (auto* single = dynamic_cast<CharacterCosmeticControl*>(doll)) return single->Rig();
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> Shown(const engine::SkeletonInstance* rig) {
  std::vector<std::pair<std::string, std::string>> shown;
  if (rig == nullptr || rig->skeleton() == nullptr) return shown;
  for (const engine::Slot& slot : rig->skeleton()->slots()) {
    if (slot.attachment() != nullptr) shown.emplace_back(slot.name(), slot.attachment()->picture);
  }
  return shown;
}

std::shared_ptr<engine::Texture2D> DollWorld::Frame() {
  m_world->Step();
  return m_world->CaptureScreen();
}

}  // namespace doll_test
