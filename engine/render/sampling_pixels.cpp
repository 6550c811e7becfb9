#include "engine/render/sampling_pixels.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<bool> g_wanted{false};

}  // namespace

void WantSamplingPixels() { g_wanted.store(true, std::memory_order_relaxed); }

bool SamplingPixelsWanted() { return g_wanted.load(std::memory_order_relaxed); }

}  // namespace engine
