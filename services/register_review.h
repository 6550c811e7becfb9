#pragma once

namespace engine {
class World;
}

// The scenes "RatePopup" and "RequireInternet".
void RegisterReview(engine::World& world);

// The internet gate's object (CheckNoInternet), as the title scene makes it.
void CreateInternetGateObjects();
