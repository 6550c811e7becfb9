#pragma once

namespace engine {
class World;
}

// The game's listeners on the ads: ad messages and analytics, the banner background, the
// app-open ad on resume, the auto-collapsible banner and the tester's ad tools.
void RegisterAdHooks(engine::World& world);
// Makes the listener objects that live for the whole game; the title scene calls it first.
void CreateAdHookObjects();

// Each half registers its own templates and makes its own objects.
void RegisterAdMessageHandling(engine::World& world);
void CreateAdMessageHandling();
void RegisterResumeAds(engine::World& world);
void CreateResumeAdObjects();
