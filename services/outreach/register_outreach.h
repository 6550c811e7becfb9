#pragma once

namespace engine {
class World;
}

// The "SocialLinkPopup" scene, and the policy screen's link through the URL opener.
void RegisterOutreach(engine::World& world);
