#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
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

// One fully dressed doll filling a 540×960 screen as in the dress room, dancing; false when
// the rig did not load.
bool BuildDressRoom(TestWorld& tw, int& attachments, const char* animation = "action_dance") {
  bool ready = false;
  tw.world().RegisterScene("DressRoom", [&](Scene) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>()->orthographicSize = 6.5f;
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

}  // namespace
