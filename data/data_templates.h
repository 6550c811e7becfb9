#pragma once

namespace engine {
class World;
}

// Registers the templates of the data layer's process-wide objects: "GameDatabase",
// "PictureLoader" and "SkinAtlasFinder".
void RegisterDataTemplates(engine::World& world);
