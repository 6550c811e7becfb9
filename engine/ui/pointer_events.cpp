/*
 * Reads both cameras through the Refs in the stored raycast results, the current one and the press
 * one.
 */
#include "engine/ui/pointer_events.h"

#include "engine/render/camera.h"
#include "engine/ui/graphic.h"

namespace engine {

Camera* PointerEventData::enterEventCamera() const { return pointerCurrentRaycast.eventCamera.Get(); }
Camera* PointerEventData::pressEventCamera() const { return pointerPressRaycast.eventCamera.Get(); }

}  // namespace engine
