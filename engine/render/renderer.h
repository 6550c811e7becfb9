#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/render_context.h"
#include "engine/render/sprite.h"

namespace engine {

// Sorting layers by name, drawn in this order: "Background", "Default", "Foreground", "UI".
namespace SortingLayer {
int NameToID(const std::string& name);  // unknown names answer the Default layer
std::string IDToName(int id);
int GetLayerValue(int id);  // draw rank
}  // namespace SortingLayer

// Something a camera draws in the world: sprites, rigs, particles, world canvases. A renderer
// registers itself with the render system for its whole life and is drawn while it is
// enabled and its object is active.
// Cameras draw renderers whose object layer is in their culling mask, sorted by sorting layer,
// order in layer, distance from the camera (far first), then creation order.
class Renderer : public Behaviour {
 public:
  Renderer();
  ~Renderer() override;

  int sortingLayerID = 0;
  int sortingOrder = 0;
  void SetSortingLayerName(const std::string& name) { sortingLayerID = SortingLayer::NameToID(name); }
  std::string sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }

  // World-space bounds.
  virtual Bounds bounds() const = 0;
  virtual void Draw(const RenderContext& context) = 0;

  // Drawn by some camera in the last rendered frame.
  bool isVisible() const { return m_visibleFrame >= 0 && m_visibleFrame + 1 >= m_lastRenderFrame; }
  uint64_t creationOrder() const { return m_creationOrder; }

  // Every renderer alive in the process, in no order; a render system adopts them when it
  // is installed after they were made.
  static std::vector<Renderer*> AllLive();

 private:
  friend class RenderSystem;
  uint64_t m_creationOrder;
  int64_t m_visibleFrame = -1;
  int64_t m_lastRenderFrame = 0;
};

}  // namespace engine
