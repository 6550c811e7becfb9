#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

class TweenCore;
class World;

// Owns and steps the tweens of one world. It runs in the world's FramePhase::Tweens, stepping
// scaled tweens by the frame's scaled delta and unscaled ones by its unscaled delta, and it
// lives exactly as long as that world (the frame hook owns it).
//
// Killed tweens are freed at the end of the next step, never while one of their callbacks
// may still be running. Main thread only, like every engine object.
class TweenManager {
 public:
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Installs a manager on the world's tween phase, or answers the one already there.
  static TweenManager& Install(World& world);
  // The manager of the current world, or null when none is installed.
  static TweenManager* Current();
  // The manager of the current world, installed on first use; null (logged) without a world.
  static TweenManager* Acquire();

  // One step of every top-level tween; the frame hook calls this, benchmarks may too.
  void Update(float scaledDelta, float unscaledDelta);

  TweenKey Add(std::unique_ptr<TweenCore> core);
  // The live tween of a handle, or null.
  TweenCore* Resolve(TweenKey key) const;

  // Kills a tween and everything inside it. OnKill fires when `notify` is set.
  void Kill(TweenCore& core, bool notify);
  // Top-level tweens whose id matches, or, for an object, whose id or target is that object.
  std::vector<TweenCore*> Matching(const TweenId& idOrTarget) const;
  std::vector<TweenCore*> TopLevel() const;
  // A tween has joined a sequence: it is no longer stepped on its own.
  void Adopted(TweenCore& core);

  // Live top-level tweens, and tweens held in total (nested and not yet freed included).
  size_t ActiveCount() const;
  size_t HeldCount() const { return m_held; }
  World& world() const { return *m_world; }

 private:
  explicit TweenManager(World& world);
  void FreeKilled();
  void Compact();

  struct Slot {
    std::unique_ptr<TweenCore> core;
    uint32_t serial = 0;
  };

  static TweenManager* s_current;

  World* m_world;  // not owning; outlives this manager
  std::vector<Slot> m_slots;  // slot 0 is never used, so a default key is null
  std::vector<uint32_t> m_freeSlots;
  std::vector<uint32_t> m_topLevel;   // in creation order, the order tweens step in
  std::vector<uint32_t> m_graveyard;  // killed, to be freed
  size_t m_held = 0;
  bool m_topLevelDirty = false;
  bool m_updating = false;
};

}  // namespace engine
