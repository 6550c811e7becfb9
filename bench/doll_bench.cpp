#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/character_data.h"
#include "data/const.h"
#include "data/cosmetic_item_data.h"
#include "data/data_templates.h"
#include "data/sql_database_wrapper.h"
#include "dolls/doll_factory.h"
#include "dolls/doll_setup.h"
#include "dolls/doll_skins.h"
#include "dolls/i_character_cosmetic_control.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/skeletal/animation_state.h"
#include "engine/skeletal/skeleton.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Every category a doll can wear at once, from the baked catalogue's rig skins.
const char* const kFullOutfit[] = {
    "body_honey",           "hair_f/hair_f_581",        "hair_b/hair_b_321",  "brows/brows_521",
    "eyes/eyes_534",        "lip/lip_154",              "tshirt/tshirt_304",  "skirt/skirt_334",
    "coat/coat_356",        "hat/hat_381",              "sock/sock_364",      "shoe/shoe_374",
    "purse/purse_413",      "wing/wing_402",            "face_deco/face_deco_432", "forehead_deco/forehead_deco_441",
    "eyes_deco/eyes_deco_450", "cheeks_deco/cheeks_deco_460", "lip_deco/lip_deco_470", "nose_deco/nose_deco_481",
    "hair_deco/hair_deco_490",
};

// The camera of the doll benchmarks: 13 units of height, a doll at (0, -6) filling it.
void AddCamera() {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform()->SetPosition({0, 0, -10});
  camera->AddComponent<Camera>()->orthographicSize = 6.5f;
}

// One fully dressed doll filling a 540×960 screen as in the dress room, dancing; false when
// the rig did not load.
bool BuildDressRoom(TestWorld& tw, int& attachments, const char* animation = "action_dance") {
  bool ready = false;
  tw.world().RegisterScene("DressRoom", [&](Scene) {
    AddCamera();
    GameObject* doll = GameObject::Create("Doll");
    doll->transform()->SetPosition({0, -6.f, 0});
    auto* rig = doll->AddComponent<SkeletonRenderer>();
    if (!rig->Initialize("SpineAssets/Doll/doll")) return;
    Skin outfit("body_base");
    for (const char* name : kFullOutfit) {
      if (const Skin* skin = rig->skeleton()->data().FindSkin(name)) outfit.AddSkin(*skin);
    }
    attachments = static_cast<int>(outfit.attachmentCount());
    rig->skeleton()->SetSkin(outfit);
    rig->skeleton()->SetSlotsToSetupPose();
    ready = animation == nullptr || rig->animationState()->SetAnimation(0, animation, true) != nullptr;
  });
  SceneManager::LoadScene("DressRoom");
  tw.Step(3);
  return ready;
}

TestWorld::Options BakedPackage(TestWorld::Rendering rendering) {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = rendering;
  options.screenWidth = 540;
  options.screenHeight = 960;
  return options;
}

// The whole frame of a dressed doll: animation, posing and CPU drawing. Goal: 2 ms or less.
void BM_DressedDollFrameHeadless540x960(benchmark::State& state) {
  TestWorld tw(BakedPackage(TestWorld::Rendering::Software));
  int attachments = 0;
  if (!BuildDressRoom(tw, attachments)) state.SkipWithError("the baked doll rig did not load");
  for (auto _ : state) tw.Step();
  state.counters["pictures"] = attachments;
}
BENCHMARK(BM_DressedDollFrameHeadless540x960)->Unit(benchmark::kMillisecond);

// The same frame drawn on the main thread alone, as on a machine without spare cores. Goal:
// 2 ms or less.
void BM_DressedDollFrameOneThread540x960(benchmark::State& state) {
  const char* saved = std::getenv("PELLIMORE_CPU_RENDER_THREADS");
  const std::string keep = saved != nullptr ? saved : "";
  setenv("PELLIMORE_CPU_RENDER_THREADS", "0", 1);
  {
    TestWorld tw(BakedPackage(TestWorld::Rendering::Software));
    int attachments = 0;
    if (!BuildDressRoom(tw, attachments)) state.SkipWithError("the baked doll rig did not load");
    for (auto _ : state) tw.Step();
  }
  if (saved != nullptr)
    setenv("PELLIMORE_CPU_RENDER_THREADS", keep.c_str(), 1);
  else
    unsetenv("PELLIMORE_CPU_RENDER_THREADS");
}
BENCHMARK(BM_DressedDollFrameOneThread540x960)->Unit(benchmark::kMillisecond);

// The idle the dress room shows most of the time.
void BM_DressedDollIdleHeadless540x960(benchmark::State& state) {
  TestWorld tw(BakedPackage(TestWorld::Rendering::Software));
  int attachments = 0;
  if (!BuildDressRoom(tw, attachments, "idle")) state.SkipWithError("the baked doll rig did not load");
  for (auto _ : state) tw.Step();
}
BENCHMARK(BM_DressedDollIdleHeadless540x960)->Unit(benchmark::kMillisecond);

// Standing still in the setup pose: every picture upright, the rasterizer's fast path.
void BM_DressedDollStillHeadless540x960(benchmark::State& state) {
  TestWorld tw(BakedPackage(TestWorld::Rendering::Software));
  int attachments = 0;
  if (!BuildDressRoom(tw, attachments, nullptr)) state.SkipWithError("the baked doll rig did not load");
  for (auto _ : state) tw.Step();
}
BENCHMARK(BM_DressedDollStillHeadless540x960)->Unit(benchmark::kMillisecond);

// The same without drawing pixels: the rig runtime's share.
void BM_DressedDollFrameNullBackend(benchmark::State& state) {
  TestWorld tw(BakedPackage(TestWorld::Rendering::Null));
  int attachments = 0;
  if (!BuildDressRoom(tw, attachments)) state.SkipWithError("the baked doll rig did not load");
  for (auto _ : state) tw.Step();
}
BENCHMARK(BM_DressedDollFrameNullBackend)->Unit(benchmark::kMillisecond);

using C = CosmeticCategories;

// Something in every category a doll wears at once (the dress and the pants left empty for
// the skirt), face decorations and wings included.
CharacterData FullyDressed() {
  const std::pair<C, int> items[] = {
      {C::skin, 47},          {C::hair_f, 581},   {C::hair_b, 321},      {C::brows, 521},     {C::eyes, 534},
      {C::lip, 154},          {C::tshirt, 304},   {C::pants, 11},        {C::skirt, 334},     {C::dress, 12},
      {C::coat, 356},         {C::hat, 381},      {C::sock, 364},        {C::shoe, 374},      {C::purse, 413},
      {C::wing, 402},         {C::action, 78},    {C::face_deco, 432},   {C::foreheadDeco, 441}, {C::eyesDeco, 450},
      {C::cheeksDeco, 460},   {C::lipDeco, 470},  {C::noseDeco, 481},    {C::hairDeco, 490},
  };
  CharacterData doll("dressed");
  for (const auto& [category, id] : items) {
    if (auto item = SQLDatabaseWrapper::GetCosmeticItemData(id)) doll.GetEquipSlot(category).SetEquipItem(*item);
  }
  doll.GetEquipSlot(C::hair_f).SetColor(Color(0.55f, 0.45f, 0.95f, 1.f), true);
  doll.GetEquipSlot(C::hair_b).SetColor(Color(0.55f, 0.45f, 0.95f, 1.f), true);
  return doll;
}

// A world with a camera showing ten dolls side by side at 540 × 960.
void BuildStage(TestWorld& tw) {
  RegisterDataTemplates(tw.world());
  RegisterDollTemplates(tw.world().resources());
  tw.world().RegisterScene("Stage", [](Scene) { AddCamera(); });
  SceneManager::LoadScene("Stage");
  tw.Step();
}

Vector3 StagePlace(int i) { return {-4.f + static_cast<float>(i % 5) * 2.f, i < 5 ? 0.5f : -6.f, 0.f}; }

// Setup of a fully dressed doll: every category equipped from the record, the outfit's skins
// merged and drawn, the colours set, the idle started. Goal: 1 ms or less.
void SetupOf(benchmark::State& state, DollRig rig) {
  TestWorld tw(BakedPackage(TestWorld::Rendering::Null));
  BuildStage(tw);
  CharacterData record = FullyDressed();
  auto* doll = CreateDoll(DollView::World, rig, nullptr)->GetComponent<ICharacterCosmeticControl>();
  doll->Setup(record);
  for (auto _ : state) {
    doll->Setup(record);
    state.PauseTiming();
    tw.Step();  // lets the rigs free what the reactions queued
    state.ResumeTiming();
  }
}
void BM_DollSetupFullyDressedSingleRig(benchmark::State& state) { SetupOf(state, DollRig::Single); }
void BM_DollSetupFullyDressedSplitDoll(benchmark::State& state) { SetupOf(state, DollRig::Split); }
BENCHMARK(BM_DollSetupFullyDressedSingleRig)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DollSetupFullyDressedSplitDoll)->Unit(benchmark::kMicrosecond);

// The floor of Setup: the engine alone dressing the same rig with the same skins, names
// already known: merge, set, setup pose, tints.
void BM_DollSetupFloorBareSkinMerge(benchmark::State& state) {
  TestWorld tw(BakedPackage(TestWorld::Rendering::Null));
  BuildStage(tw);
  CharacterData record = FullyDressed();
  std::vector<std::string> names;
  for (C category : Const::AvailableCategoriesInGame) {
    const EquipSlotSaveData* slot = record.FindEquipSlot(category);
    if (slot == nullptr || !slot->HasItem()) continue;
    if (auto item = SQLDatabaseWrapper::GetCosmeticItemData(slot->item_id)) names.push_back(DollSkinName(*item));
  }
  const DollSetup& setup = DollSetup::Get();
  GameObject* object = GameObject::Create("Bare");
  auto* renderer = object->AddComponent<SkeletonRenderer>();
  if (!renderer->Initialize(setup.rig)) state.SkipWithError("the baked doll rig did not load");
  Skeleton& skeleton = *renderer->skeleton();
  const std::string base = Const::BASE_SKIN();
  for (auto _ : state) {
    Skin outfit(base);
    for (const auto& name : names) {
      if (const Skin* skin = skeleton.data().FindSkin(name)) outfit.AddSkin(*skin);
    }
    skeleton.SetSkin(outfit);
    skeleton.SetSlotsToSetupPose();
    for (const auto& name : setup.bodyColorSlotsNames) {
      if (Slot* slot = skeleton.FindSlot(name)) slot->color = Color(0.9f, 0.7f, 0.6f, 1.f);
    }
    benchmark::DoNotOptimize(skeleton.skin());
  }
  state.counters["skins"] = static_cast<double>(names.size());
}
BENCHMARK(BM_DollSetupFloorBareSkinMerge)->Unit(benchmark::kMicrosecond);

// A frame of ten split dolls, fully dressed, dancing, drawn headless. Goal: 8 ms or less.
void BM_TenSplitDollsFrameHeadless540x960(benchmark::State& state) {
  TestWorld tw(BakedPackage(TestWorld::Rendering::Software));
  BuildStage(tw);
  std::vector<std::unique_ptr<CharacterData>> records;
  for (int i = 0; i < 10; ++i) {
    records.push_back(std::make_unique<CharacterData>(FullyDressed()));
    GameObject* object = CreateDoll(DollView::World, DollRig::Split, nullptr);
    object->transform()->SetPosition(StagePlace(i));
    object->transform()->SetLocalScale({0.45f, 0.45f, 1.f});
    auto* doll = object->GetComponent<ICharacterCosmeticControl>();
    doll->Setup(*records.back());
    doll->PlayAnim(std::string("action_dance"), true);
  }
  tw.StepSeconds(1.2);  // past the idle that leads into the dance
  for (auto _ : state) tw.Step();
}
BENCHMARK(BM_TenSplitDollsFrameHeadless540x960)->Unit(benchmark::kMillisecond);

// Its floor: the same twenty rigs (a body and a wing part for each doll) dancing as plain
// engine rigs, dressed once, with no doll code.
void BM_TenSplitDollsFloorBareRigs(benchmark::State& state) {
  TestWorld tw(BakedPackage(TestWorld::Rendering::Software));
  BuildStage(tw);
  CharacterData record = FullyDressed();
  // Dress one split doll, then copy what its parts show into bare rigs.
  auto* model = CreateDoll(DollView::World, DollRig::Split, nullptr)->GetComponent<ICharacterCosmeticControl>();
  model->Setup(record);
  std::vector<std::pair<std::string, const Skin*>> parts;
  for (auto* rig : model->GetGameObject()->GetComponentsInChildren<SkeletonRenderer>()) {
    if (rig->skeleton() != nullptr) parts.emplace_back(rig->skeletonData()->name(), rig->skeleton()->skin());
  }
  std::vector<std::pair<SkeletonRenderer*, const SkeletonRenderer*>> copies;
  for (int i = 0; i < 10; ++i) {
    GameObject* doll = GameObject::Create("Bare");
    doll->transform()->SetPosition(StagePlace(i));
    doll->transform()->SetLocalScale({0.45f, 0.45f, 1.f});
    int order = 0;
    for (auto* source : model->GetGameObject()->GetComponentsInChildren<SkeletonRenderer>()) {
      if (source->skeleton() == nullptr) continue;
      GameObject* part = GameObject::Create("Part", doll->transform());
      auto* rig = part->AddComponent<SkeletonRenderer>();
      rig->sortingOrder = order++;
      rig->Initialize(source->skeletonData());
      rig->skeleton()->SetSkin(*source->skeleton()->skin());
      rig->skeleton()->SetSlotsToSetupPose();
      for (size_t s = 0; s < rig->skeleton()->slots().size(); ++s)
        rig->skeleton()->slots()[s].color = source->skeleton()->slots()[s].color;
      rig->animationState()->SetAnimation(0, "action_dance", true);
    }
  }
  model->GetGameObject()->SetActive(false);
  tw.StepSeconds(1.2);
  for (auto _ : state) tw.Step();
  state.counters["rigs"] = static_cast<double>(parts.size() * 10);
}
BENCHMARK(BM_TenSplitDollsFloorBareRigs)->Unit(benchmark::kMillisecond);

}  // namespace
