#pragma once

#include <cstdint>

namespace engine {

// Textures and render textures share one id space, so the backend's upload cache can forget
// either by id. Never 0.
uint64_t NextTextureId();

}  // namespace engine
