#pragma once

namespace engine {
class World;
}

// The consent flow's templates: "UMPManager" and the testers' panel "UMPDeviceIdInput".
void RegisterConsent(engine::World& world);

// Makes the live UMPManager object, kept across scene loads.
void CreateConsentObjects();
