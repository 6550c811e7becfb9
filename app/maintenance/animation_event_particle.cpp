/*
 * Stops the effect before playing it, so an event that fires mid-play starts it over; without an
 * effect it only logs a warning.
 */
#include "app/maintenance/animation_event_particle.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

void AnimationEventParticle::PlayParticleEffect() {
  engine::ParticleSystem* effect = m_ParticleSystem.Get();
  if (effect == nullptr) {
    engine::Debug::LogWarning("AnimationEventParticle on " + gameObject()->name() + ": no particle effect");
    return;
  }
  effect->Stop();
  effect->Play();
}
