/*
 * Keeps stopwatches by name in a per-world map. Only Start adds an entry; the other calls go
 * through Find, so asking about an unknown name does not create it.
 */
#include "app/ui_helpers/stopwatch_helper.h"

#include <map>

#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "engine/core/world_local.h"

namespace {

struct State {
  std::map<std::string, engine::Stopwatch> watches;
};

engine::WorldLocal<State> g_state;

engine::Stopwatch* Find(const std::string& id) {
  auto& watches = g_state.Get().watches;
  auto found = watches.find(id);
  return found != watches.end() ? &found->second : nullptr;
}

}  // namespace

void StopwatchHelper::Start(const std::string& id) { g_state.Get().watches[id].Start(); }

void StopwatchHelper::StopAndLog(const std::string& id) {
  engine::Stopwatch* watch = Find(id);
  if (watch == nullptr) return;
  engine::Debug::Log("Stopwatch: " + id + " - " + std::to_string(watch->ElapsedMilliseconds()) + "ms");
  // The measured time is kept after the stop, so a later Start of the same id counts on from it
  // unless Reset comes between.
  watch->Stop();
}

void StopwatchHelper::Reset(const std::string& id) {
  if (engine::Stopwatch* watch = Find(id)) watch->Reset();
}

int64_t StopwatchHelper::ElapsedMilliseconds(const std::string& id) {
  engine::Stopwatch* watch = Find(id);
  return watch != nullptr ? watch->ElapsedMilliseconds() : -1;
}
