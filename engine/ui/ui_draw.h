#pragma once

namespace engine {

class Canvas;
struct RenderContext;

// Draws a canvas's tree in hierarchy order: canvas-group alpha multiplied down, masks
// clipping their children, nested canvases that sort by themselves left out.
void DrawCanvasTree(Canvas& canvas, const RenderContext& context);

}  // namespace engine
