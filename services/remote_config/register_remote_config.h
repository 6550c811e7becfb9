#pragma once

namespace engine {
class World;
}

// The template "Services/FirebaseRemoteConfigHelper": the helper with the cache on.
void RegisterRemoteConfig(engine::World& world);

// Creates the process-wide remote-configuration helper of the title scene, with the cache
// on so that a start without network still gets the last values. A later call finds the
// live copy and its new object destroys itself.
void CreateRemoteConfigObjects();
