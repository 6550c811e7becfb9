#include "showroom/register_showroom.h"

void RegisterShowroom(engine::World&) {}
