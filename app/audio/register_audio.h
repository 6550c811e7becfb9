#pragma once

namespace engine {
class World;
}

// The template "AudioManager": the manager with its music, effect and voice sources, routed
// to the mixer groups "Music", "SFX" and "Voice" under "Master"; the exposed levels "BGM"
// and "SFX" drive the first two.
void RegisterAudio(engine::World& world);
