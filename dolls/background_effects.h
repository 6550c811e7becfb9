#pragma once

#include <string>
#include <vector>

namespace engine {
class Resources;
}

// The room effects (falling snow, rising bubbles, ...) as templates under
// "BackgroundEffects/<filename>", one per effect item, so that an effect display can
// instantiate the effect of the item it shows.
//
// Their recipes are the data asset "BackgroundEffects/particle_effects" (content/art/
// BackgroundEffects/particle_effects.json): per effect, layers of particles, each one
// ParticleSystem child of the effect's root. An effect fills the 10.8 × 19.2 unit screen
// around its root and starts full, as if it had been running for a while. Its colours are
// in its particle pictures and its start colours are white, so that an effect display that
// paints every system in one default colour of white leaves it as drawn: its root carries a
// SpecialEffectModifier whose default colour is white.
//
// Answers the template paths registered, in the recipe file's order; a missing or broken
// recipe file registers nothing and logs an error, a broken effect or layer is left out
// with a warning.
std::vector<std::string> RegisterBackgroundEffects(engine::Resources& resources);
