/*
 * Passes each call on to the message half, then the resume half.
 */
#include "ads/game/register_ad_hooks.h"

void RegisterAdHooks(engine::World& world) {
  RegisterAdMessageHandling(world);
  RegisterResumeAds(world);
}

void CreateAdHookObjects() {
  CreateAdMessageHandling();
  CreateResumeAdObjects();
}
