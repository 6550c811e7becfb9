#pragma once

namespace engine {
class World;
}

// The scenes "CheatMenu" and "PolicyAgreement".
void RegisterMaintenance(engine::World& world);
