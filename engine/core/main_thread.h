#pragma once

#include <functional>

namespace engine {

// Posts an action to run on the main thread in the next frame's queue phase. Callable from
// any thread while the world runs; an action posted with no world running is dropped.
class MainThread {
 public:
  static void Post(std::function<void()> action);
};

}  // namespace engine
