#pragma once

#include <string>

#include "app/view/controller.h"

namespace engine {
class World;
}

// The navigation's always-loaded busy indicator (a spinning ring over a soft dim that takes
// every touch). Zel::View::Manager::LoadingAnimation shows and hides it.
class LoadingController : public Zel::View::Controller {
 public:
  static constexpr const char* SCENE_NAME = "Loading";
  std::string SceneName() const override { return SCENE_NAME; }
};

// Turns its object round at a steady speed in real time (so it spins while the game's time
// is frozen for an ad).
class LoadingSpinner : public engine::Behaviour {
 public:
  float degreesPerSecond = -300.f;  // clockwise
  void Update() override;
};

// Registers the scene "Loading".
void RegisterLoadingScene(engine::World& world);
