#pragma once

namespace engine {

class World;

// Wires the UI into a world: the event system's input-phase hook and over-UI query, and a
// render-phase hook that lays out every canvas (canvases also lay out before their first
// draw of a frame, so the order against the render system's hook does not matter). Call
// once per world, after the input system is made. Pointer events flow once an EventSystem
// component is enabled somewhere (the game's navigation object makes one).
class UiSystem {
 public:
  static void Install(World& world);
};

}  // namespace engine
