#pragma once

namespace engine {
class World;
}

// The template "LocalizeDataManager", and the manager made from it at once, so the texts
// are open before the first scene builds its labels.
void RegisterLocalization(engine::World& world);
