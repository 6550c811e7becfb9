#include "platform/vibration.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/world_local.h"

namespace {

engine::WorldLocal<std::unique_ptr<IVibration>> g_vibration;

}  // namespace

IVibration& Vibration::Current() {
  std::unique_ptr<IVibration>& held = g_vibration.Get();
  if (!held) held = std::make_unique<LocalVibration>();
  return *held;
}

void Vibration::Install(std::unique_ptr<IVibration> vibration) { g_vibration.Get() = std::move(vibration); }

void LocalVibration::Init() {
  if (m_initialized) return;
  m_initialized = true;
  engine::Debug::Log("Vibration: ready (this device has no vibrator; requests are logged)");
}

void LocalVibration::Vibrate(int milliseconds) {
  engine::Debug::Log("Vibration: " + std::to_string(milliseconds) + " ms");
}
