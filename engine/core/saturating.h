#pragma once

#include <string_view>

namespace engine {

// `value + amount` for a counter or id that comes from saved or outside text, which can hold
// any number: the sum stops at the int's maximum (or minimum) instead of overflowing, and
// the first time the counter named `what` stops there in a world a warning says so.
int SaturatingAdd(int value, int amount, std::string_view what);

}  // namespace engine
