/*
 * Maps sorting layers between name, id and draw rank, and tracks live renderers so a render system
 * can adopt those made before it.
 */
#include "engine/render/renderer.h"

#include <array>
#include <unordered_set>

#include "engine/render/render_system.h"

namespace engine {

namespace {

struct LayerInfo {
  const char* name;
  int id;
  int value;
};

// Draw ranks put Default at 0 so that an unknown id sorts as Default does.
constexpr std::array<LayerInfo, 4> kLayers{{
    {"Background", 1, -1},
    {"Default", 0, 0},
    {"Foreground", 2, 1},
    {"UI", 3, 2},
}};

std::unordered_set<Renderer*>& LiveRenderers() {
  static std::unordered_set<Renderer*> live;
  return live;
}

// Only ever counts up, so equal sorting keys resolve the same way in every frame.
uint64_t g_nextCreationOrder = 1;

}  // namespace

namespace SortingLayer {

int NameToID(const std::string& name) {
  for (const auto& layer : kLayers)
    if (name == layer.name) return layer.id;
  return 0;
}

std::string IDToName(int id) {
  for (const auto& layer : kLayers)
    if (id == layer.id) return layer.name;
  return "Default";
}

// The rank is not the id: Background has id 1 but rank -1, below Default at 0.
int GetLayerValue(int id) {
  for (const auto& layer : kLayers)
    if (id == layer.id) return layer.value;
  return 0;
}

}  // namespace SortingLayer

Renderer::Renderer() : m_creationOrder(g_nextCreationOrder++) {
  LiveRenderers().insert(this);
  // Register may only store the pointer at this point, because the derived class is not built yet.
  if (RenderSystem* system = RenderSystem::Current()) system->Register(this);
}

Renderer::~Renderer() {
  LiveRenderers().erase(this);
  if (RenderSystem* system = RenderSystem::Current()) system->Unregister(this);
}

std::vector<Renderer*> Renderer::AllLive() { return {LiveRenderers().begin(), LiveRenderers().end()}; }

}  // namespace engine
