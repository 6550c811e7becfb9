#pragma once

#include <string>

#include "engine/core/component.h"

// Keeps one object per id across scene loads: a later object with a registered id destroys
// itself when it starts. Entries stay for the life of the world.
class SingletonBasic : public engine::Behaviour {
 public:
  std::string id;

  // The object kept under the id, or null.
  static engine::GameObject* Kept(const std::string& id);

  void Start() override;
};
