#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

constexpr int kRigs = 20;
constexpr int kSlots = 40;

// A doll-sized rig of 40 bones in a small tree, each with one slot whose picture comes from
// a 16-picture atlas, and a looping animation that turns every bone and recolours a few
// slots, as the dress-up dolls do.
void WriteBenchRig(const std::filesystem::path& package) {
  const std::filesystem::path folder = package / "Bench";
  std::filesystem::create_directories(folder);

  Texture2D atlas(256, 256);
  nlohmann::json sprites = nlohmann::json::array();
  for (int i = 0; i < 16; ++i) {
    const int x = (i % 4) * 64, y = (i / 4) * 64;
    const Color32 colour{static_cast<uint8_t>(60 + 12 * i), static_cast<uint8_t>(255 - 14 * i),
                         static_cast<uint8_t>(40 * (i % 6)), static_cast<uint8_t>(i % 3 == 0 ? 200 : 255)};
    for (int py = 0; py < 64; ++py)
      for (int px = 0; px < 64; ++px) atlas.SetPixel32(x + px, 255 - (y + py), colour);
    sprites.push_back({{"name", "part" + std::to_string(i)}, {"rect", {x, y, 64, 64}}});
  }
  WritePNG((folder / "parts.png").string(), atlas);
  std::ofstream(folder / "parts.atlas.json") << nlohmann::json{{"sprites", sprites}}.dump();

  nlohmann::json bones = nlohmann::json::array(), slots = nlohmann::json::array(), skin = nlohmann::json::object();
  nlohmann::json boneTimelines = nlohmann::json::object(), slotTimelines = nlohmann::json::object();
  bones.push_back({{"name", "root"}});
  // A spine of ten bones, each carrying three pieces side by side: about 100×230 rig units,
  // with the pieces overlapping about twice over, as a body under clothes under hair does.
  for (int i = 0; i < kSlots; ++i) {
    const std::string bone = "b" + std::to_string(i);
    const bool spine = i % 4 == 0;
    nlohmann::json entry = {{"name", bone}};
    if (spine) {
      entry["parent"] = i == 0 ? "root" : "b" + std::to_string(i - 4);
      entry["y"] = i == 0 ? 10 : 22;
    } else {
      entry["parent"] = "b" + std::to_string(i - i % 4);
      entry["x"] = (i % 4 - 2) * 28;
    }
    bones.push_back(entry);
    const std::string slot = "s" + std::to_string(i);
    slots.push_back({{"name", slot}, {"bone", bone}, {"attachment", "piece"}});
    skin[slot]["piece"] = {
        {"picture", "part" + std::to_string(i % 16)}, {"width", 26 + i % 5 * 4}, {"height", 34 + i % 3 * 6}};
    const double swing = spine ? 2 : 4 + i % 7;
    boneTimelines[bone]["rotate"] = {
        {{"time", 0}, {"value", -swing}}, {{"time", 0.6}, {"value", swing}}, {{"time", 1.2}, {"value", -swing}}};
    if (i % 8 == 0)
      slotTimelines[slot]["color"] = {{{"time", 0}, {"color", "ffffff"}},
                                      {{"time", 0.6}, {"color", "ffd0d0"}},
                                      {{"time", 1.2}, {"color", "ffffff"}}};
  }
  nlohmann::json rig = {{"rig", 1},
                        {"atlas", "parts"},
                        {"bones", bones},
                        {"slots", slots},
                        {"skins", {{"default", skin}}},
                        {"animations", {{"sway", {{"bones", boneTimelines}, {"slots", slotTimelines}}}}}};
  std::ofstream(folder / "doll.rig.json") << rig.dump();
}

TestWorld::Options BenchWorld(TestWorld::Rendering rendering) {
  TestWorld::Options options;
  options.rendering = rendering;
  options.screenWidth = 540;
  options.screenHeight = 960;
  return options;
}

// 20 rigs in a 5×4 grid on a 540×960 screen, each at its own point of the animation.
// False when a rig did not load or play.
bool BuildStage(TestWorld& tw) {
  WriteBenchRig(tw.packagePath());
  int playing = 0;
  tw.world().RegisterScene("Stage", [&playing](Scene) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>()->orthographicSize = 4.8f;
    for (int i = 0; i < kRigs; ++i) {
      GameObject* doll = GameObject::Create("Doll" + std::to_string(i));
      doll->transform()->SetPosition(
          {-2.16f + 1.08f * static_cast<float>(i % 5), -4.4f + 2.4f * static_cast<float>(i / 5), 0});
      auto* rig = doll->AddComponent<SkeletonRenderer>();
      rig->Initialize("Bench/doll");
      rig->sortingOrder = i;
      if (rig->animationState() == nullptr) continue;
      if (TrackEntry* entry = rig->animationState()->SetAnimation(0, "sway", true)) {
        entry->SetTrackTime(0.06f * static_cast<float>(i));
        ++playing;
      }
    }
  });
  SceneManager::LoadScene("Stage");
  tw.Step(3);
  return playing == kRigs;
}

// The whole frame: animation step and software drawing of 20 rigs × 40 slots.
void BM_SkeletalFrame20Rigs40SlotsHeadless540x960(benchmark::State& state) {
  TestWorld tw(BenchWorld(TestWorld::Rendering::Software));
  if (!BuildStage(tw)) state.SkipWithError("the bench rig did not load");
  for (auto _ : state) tw.Step();
  state.counters["rigs"] = kRigs;
  state.counters["slots"] = kSlots;
}
BENCHMARK(BM_SkeletalFrame20Rigs40SlotsHeadless540x960)->Unit(benchmark::kMillisecond);

// The same frame with a backend that draws nothing: the rig runtime's own share (animation,
// posing, quads) without the rasterizer.
void BM_SkeletalFrame20Rigs40SlotsNullBackend(benchmark::State& state) {
  TestWorld tw(BenchWorld(TestWorld::Rendering::Null));
  if (!BuildStage(tw)) state.SkipWithError("the bench rig did not load");
  for (auto _ : state) tw.Step();
}
BENCHMARK(BM_SkeletalFrame20Rigs40SlotsNullBackend)->Unit(benchmark::kMillisecond);

}  // namespace
