#include "services/register_services.h"

#include "engine/core/world.h"

void RegisterServices(engine::World&) {}

void CreateServiceObjects() {}
