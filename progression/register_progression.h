#pragma once

namespace engine {
class World;
}

// Registers the progression module's templates and scenes with a fresh world: rewards, the
// gacha, missions, the daily reward and the friends. None is built yet.
void RegisterProgression(engine::World& world);
