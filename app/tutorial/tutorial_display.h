#pragma once

#include <memory>

#include "app/tutorial/tutorial_data.h"
#include "engine/core/event.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrova::TutorialMaker {

// What a tutorial shows on screen. Implemented by a component on the root of a display
// template.
class ITutorialDisplay {
 public:
  virtual ~ITutorialDisplay() = default;
  // Raised when the display is done (the player pressed through it); the step that showed
  // it listens here.
  virtual engine::Event<>& callbackToStepObject() = 0;
  virtual engine::Transform* GetTransform() = 0;
  // `initObject` is the object of the step that shows the display.
  virtual void Setup(const TutorialData& data, engine::GameObject* initObject) = 0;
  // Closes the display; raises callbackToStepObject when asked.
  virtual void OnDisplayClicked(bool callbackToStepObj) = 0;
};

}  // namespace Kestrova::TutorialMaker
