#include "ads/game/register_ad_hooks.h"

// Skeleton: the ad-message half fills this in.

void RegisterAdMessageHandling(engine::World&) {}
void CreateAdMessageHandling() {}
