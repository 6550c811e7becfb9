#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/input/input.h"

namespace engine {

class GameObject;
class Selectable2D;

// Which fingers a gesture component listens to. Kept by value inside the component.
class FingerFilter {
 public:
  enum class Mode {
    AllFingers,     // every finger on the screen
    ManualFingers,  // only fingers given to AddFinger (until they lift)
  };

  Mode mode = Mode::AllFingers;
  bool ignoreStartedOverGui = true;
  bool ignoreUpFingers = false;  // drop fingers that went up this frame
  int requiredFingerCount = 0;   // above 0: no fingers unless exactly this many pass

  // With a required selectable the filter answers fingers only while it is selected; once
  // it is gone, never.
  void SetRequiredSelectable(Selectable2D* selectable);
  // Takes the object's own selectable as the required one, when it has one.
  void UseSelectableOf(const GameObject& object);
  Selectable2D* requiredSelectable() const;

  void AddFinger(const Finger& finger);
  void RemoveFinger(const Finger& finger);
  void RemoveAllFingers() { m_manual.clear(); }

  // The fingers that pass this frame, in finger order.
  std::vector<Finger> GetFingers();

 private:
  Ref<Selectable2D> m_required;
  bool m_hasRequired = false;
  std::vector<uint64_t> m_manual;  // finger ids
};

}  // namespace engine
