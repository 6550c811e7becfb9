#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class ParticleSystem;
}

// Restarts a particle effect from an animation clip's event.
class AnimationEventParticle : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> m_ParticleSystem;

  // The clip's event handler: stops the effect and plays it again from the start.
  void PlayParticleEffect();
};
