#pragma once

namespace engine {
class World;
}

// The templates "ToastMessageCanvas", "ToastMessageCustom", "MouseClickEffect" and "DebugManager".
void RegisterDiagnostics(engine::World& world);
