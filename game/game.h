#pragma once

namespace engine {
class World;
}

// Registers the game's scenes and templates with a fresh world.
void RegisterGame(engine::World& world);

// The first scene the game opens.
inline constexpr const char* kFirstScene = "Main";
