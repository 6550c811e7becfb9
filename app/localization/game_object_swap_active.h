#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

// Shows the one of six objects made for the current language every time it is enabled:
// the Vietnamese, Chinese (either), Korean or Japanese one for those languages, the default
// one for the rest (and for a language whose object is not set).
class GameObjectSwapActive : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> defaultObject;
  engine::Ref<engine::GameObject> vietnameseObject;
  engine::Ref<engine::GameObject> chineseSimplifiedObject;
  engine::Ref<engine::GameObject> chineseTraditionalObject;
  engine::Ref<engine::GameObject> koreanObject;
  engine::Ref<engine::GameObject> japaneseObject;

  void OnEnable() override;
};
