#pragma once

namespace engine {
class World;
}

// Registers the dolls module's templates and scenes with a fresh world: today the room
// effects that effect displays instantiate.
void RegisterDolls(engine::World& world);
