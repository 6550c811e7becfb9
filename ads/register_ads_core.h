#pragma once

namespace engine {
class World;
}

// Registers the template "AdsManager": the ads core (initialised by the start-up, after
// consent) with the remote placement configuration beside it.
void RegisterAdsCore(engine::World& world);
