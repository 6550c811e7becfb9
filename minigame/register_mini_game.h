#pragma once

namespace engine {
class World;
}

// Registers the hidden-object mini-game's templates and scenes with a fresh world: the
// match, its board and the leaderboard. None is built yet.
void RegisterMiniGame(engine::World& world);
