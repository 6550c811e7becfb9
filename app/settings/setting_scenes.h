#pragma once

namespace engine {
class World;
}

// The settings scenes "Setting_default", "Setting_halloween" and "Setting_christmas", and
// the language entry template "LanguageSelectToggle". Their pictures come from the current
// theme's atlas "Setting".
void RegisterSettings(engine::World& world);
