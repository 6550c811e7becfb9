#include "engine/core/saturating.h"

#include <limits>
#include <set>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/world_local.h"

namespace engine {

int SaturatingAdd(int value, int amount, std::string_view what) {
  int sum = 0;
  if (!__builtin_add_overflow(value, amount, &sum)) return sum;
  const int limit = amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  static WorldLocal<std::set<std::string, std::less<>>> reported;
  if (reported.Get().emplace(what).second)
    Debug::LogWarning(std::string(what) + " stays at " + std::to_string(limit) + ": it cannot count further");
  return limit;
}

}  // namespace engine
