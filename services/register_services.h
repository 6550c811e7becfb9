#pragma once

namespace engine {
class World;
}

// Registers the services' templates and scenes with a fresh world and installs them behind
// the app shell's hooks (analytics, crash reports, opening links).
void RegisterServices(engine::World& world);

// Creates the process-wide service objects; the title scene calls it when it is built.
void CreateServiceObjects();
