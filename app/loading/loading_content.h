#pragma once

namespace engine {
class World;
}

// The loading overlays ("LoadingScreen/..." templates) and the scenes "SceneLoading" and
// "Loading".
void RegisterLoadingContent(engine::World& world);
