#pragma once

namespace engine {
class World;
}

// The overlay templates LoadingAnywhere makes its overlay from, one per theme:
// "LoadingScreen/Loading_default" (three screens, one chosen per show),
// "LoadingScreen/Loading_halloween" (one screen, one of two pictures per show) and
// "LoadingScreen/Loading_christmas" (one of the screens "LoadingScreen/Christmas/..."
// loaded per show).
void RegisterLoadingOverlays(engine::World& world);

// Sorting order of the overlays' canvases: in front of every screen and the navigation's curtain.
inline constexpr int kLoadingOverlaySortingOrder = 200;
