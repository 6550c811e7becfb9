#include "minigame/register_mini_game.h"

void RegisterMiniGame(engine::World&) {}
