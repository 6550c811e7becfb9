#include "progression/register_progression.h"

void RegisterProgression(engine::World&) {}
