#pragma once

namespace engine {
class World;
}

// Registers the template "AdmobManager": one object carrying the mobile-ad network helper.
void RegisterAdMob(engine::World& world);
