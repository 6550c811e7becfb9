/*
 * Keeps one running count in world-local storage and logs an analytics event when an addition
 * carries it to two or more, so a jump from 1 to 4 logs once.
 */
#include "app/maintenance/temp_data.h"

#include "app/analytics_hook.h"
#include "engine/core/world_local.h"

namespace {

struct Counters {
  int seeInterCount = 0;
};

engine::WorldLocal<Counters> g_counters;

}  // namespace

int TempData::seeInterCount() { return g_counters.Get().seeInterCount; }

void TempData::AddSeeInterCount(int add) {
  int& count = g_counters.Get().seeInterCount;
  const int before = count;
  count += add;
  if (before <= 1 && count >= 2) AnalyticsHook::LogEvent("Game_SeeMoreThan2Inter");
}
