#pragma once

#include "engine/core/component.h"

namespace engine {

class Graphic;

// Clips the children to this object's rect (a rectangle on screen: the bounding box of the
// rect when it is rotated), for drawing and for raycasts. The graphic on the same object
// draws unless showMaskGraphic is false; either way it still takes raycasts as usual.
class Mask : public Behaviour {
 public:
  bool showMaskGraphic = true;
  Graphic* graphic() const;
};

// Clips the children to this object's rect, with no graphic of its own; the usual
// viewport of a scrolling list.
class RectMask2D : public Behaviour {};

}  // namespace engine
