#include "dolls/register_dolls.h"

#include "dolls/background_effects.h"
#include "dolls/doll_factory.h"
#include "engine/core/world.h"

void RegisterDolls(engine::World& world) {
  RegisterBackgroundEffects(world.resources());
  RegisterDollTemplates(world.resources());
}
