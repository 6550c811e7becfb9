#pragma once

namespace engine {
class World;
}

// Registers the showroom module's templates and scenes with a fresh world. The hub, stage,
// room maker and studio scenes are not built yet, so there is nothing to register: opening
// the hub says so in the log (see ShowroomController).
void RegisterShowroom(engine::World& world);
