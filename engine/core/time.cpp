/*
 * Static shortcuts to the clocks of the running world, so callers need no World pointer. Every
 * call goes through World::Get(), which aborts if no world is running. Frame values hold still
 * until the world advances its clocks, while the realtime and wall clock calls ask their clock
 * anew.
 */
#include "engine/core/time.h"

#include "engine/core/clock.h"
#include "engine/core/world.h"

namespace engine {

float Time::deltaTime() { return static_cast<float>(World::Get().time().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(World::Get().time().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(World::Get().time().time); }
float Time::unscaledTime() { return static_cast<float>(World::Get().time().unscaledTime); }
// A float steps by 1/64 s once time passes 131072 s, so long sessions need the double.
double Time::timeAsDouble() { return World::Get().time().time; }
float Time::realtimeSinceStartup() { return static_cast<float>(World::Get().RealTimeSinceStartup()); }
double Time::realtimeSinceStartupAsDouble() { return World::Get().RealTimeSinceStartup(); }
float Time::timeScale() { return static_cast<float>(World::Get().time().timeScale); }
// Negative scales become 0. The current frame's deltaTime stays as computed; the next
// AdvanceClocks uses the new scale.
void Time::SetTimeScale(float scale) { World::Get().time().timeScale = scale < 0.f ? 0.f : scale; }
float Time::maximumDeltaTime() { return static_cast<float>(World::Get().time().maximumDeltaTime); }
int64_t Time::frameCount() { return World::Get().time().frameCount; }

DateTime WallClock::Now() { return World::Get().wallClock().LocalNow(); }
DateTime WallClock::UtcNow() { return World::Get().wallClock().UtcNow(); }
DateTime WallClock::Today() { return World::Get().wallClock().Today(); }
DateTime WallClock::Tomorrow() { return World::Get().wallClock().Tomorrow(); }
int WallClock::UtcOffsetMinutes() { return World::Get().wallClock().UtcOffsetMinutes(); }

}  // namespace engine
