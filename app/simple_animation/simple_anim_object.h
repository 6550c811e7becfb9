#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Kestrova::SimpleAnimation {

class SimpleAnimBase;

// Shows or hides every animation component of its object with one call.
class SimpleAnimObject : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  // The animation components of this object, collected on first use.
  std::vector<engine::Ref<SimpleAnimBase>> simpleAnim;
  bool checkInit = false;
  float timeDuration = 0.f;
  bool hasShown = false;

  bool HasShown() const { return hasShown; }

  void Initialize();
  // Shows with every enabled component; the callback goes to each of them, so it runs once
  // per component.
  void Show(bool immediately);
  void Show(Callback onEndShow, bool immediately);
  // Hides with every enabled component on an active object.
  void Hide(bool immediately);
  void Hide(Callback onEndHide, bool immediately);

  // The first component's length; 0 (logged as an error) when there is none.
  float TimeDuration();
  void SetTimeDuration(float seconds);
  // The first component, or null (logged as an error).
  SimpleAnimBase* GetAnimBase();
};

}  // namespace Kestrova::SimpleAnimation
