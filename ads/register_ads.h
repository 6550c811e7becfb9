#pragma once

namespace engine {
class World;
}

// Registers the ads layer's templates: the ads core and its network helper. Nothing is
// made until the start-up asks for the ads core.
void RegisterAds(engine::World& world);
