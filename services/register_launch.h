#pragma once

namespace engine {
class World;
}

// Registers the templates of the attribution wrapper, the deep-link handler and the
// notification-opening check.
void RegisterLaunch(engine::World& world);

// Creates the live AdjustWrapper, DeepLinkHandler and NotifyOnAppFocus, as the title scene
// does; copies made again by a later title scene destroy themselves.
void CreateLaunchObjects();
