/*
 * Keeps tweens in reusable slots and steps the top-level ones once a frame. Add puts a tween in a
 * slot and hands out a key of slot index and serial, which Resolve turns back into a pointer while
 * the serial still matches. Kill only marks a tween and, for a sequence, what is inside it;
 * FreeKilled destroys them after the stepping loop. Between a kill or an adoption and the next
 * Compact, m_topLevel can hold stale indices, so each walk over it filters them out again.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/world.h"
#include "engine/tween/sequence_core.h"
#include "engine/tween/tween_core.h"

namespace engine {

TweenManager* TweenManager::s_current = nullptr;

namespace {

// Serials are process-wide so that a handle kept from an earlier world never matches.
uint32_t NextSerial() {
  static uint32_t serial = 0;
  // Skips 0 when the counter wraps, as 0 is the serial of an empty slot.
  if (++serial == 0) serial = 1;
  return serial;
}

}  // namespace

TweenManager::TweenManager(World& world) : m_world(&world) { m_slots.resize(1); }

TweenManager::~TweenManager() {
  if (s_current == this) s_current = nullptr;
}

TweenManager& TweenManager::Install(World& world) {
  if (s_current != nullptr) {
    if (s_current->m_world != &world) Debug::LogError("A tween manager of another world is still installed");
    return *s_current;
  }
  // The constructor is private, so make_shared could not call it.
  std::shared_ptr<TweenManager> manager(new TweenManager(world));
  s_current = manager.get();
  // The hook owns the manager, so the manager dies with the world's hooks, after every
  // object of the world is gone.
  world.AddFrameHook(FramePhase::Tweens, [manager] {
    const TimeState& time = manager->m_world->time();
    manager->Update(static_cast<float>(time.deltaTime), static_cast<float>(time.unscaledDeltaTime));
  });
  return *s_current;
}

TweenManager* TweenManager::Current() { return s_current; }

TweenManager* TweenManager::Acquire() {
  if (s_current != nullptr) return s_current;
  World* world = World::Current();
  if (world == nullptr) {
    Debug::LogError("Tweens need a running engine world");
    return nullptr;
  }
  return &Install(*world);
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  if (m_updating) {
    Debug::LogError("TweenManager::Update called from inside a tween step");
    return;
  }
  m_updating = true;
  // Tweens made during this step (by callbacks) wait for the next one.
  const size_t count = m_topLevel.size();
  // Goes by index because a callback may Add a tween, which can reallocate both m_topLevel and
  // m_slots. The core itself stays where it is on the heap, so the pointer outlasts that.
  for (size_t i = 0; i < count; ++i) {
    TweenCore* core = m_slots[m_topLevel[i]].core.get();
    // A tween killed or adopted earlier in this same pass is still listed.
    if (core == nullptr || core->killed || core->parent != nullptr) continue;
    core->Step(core->unscaled ? unscaledDelta : scaledDelta);
  }
  m_updating = false;
  FreeKilled();
}

TweenKey TweenManager::Add(std::unique_ptr<TweenCore> core) {
  uint32_t index;
  if (!m_freeSlots.empty()) {
    // Say slot 5 is reused after holding serial 12: the new tween gets a fresh serial, so an old
    // key {5, 12} no longer resolves.
    index = m_freeSlots.back();
    m_freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(m_slots.size());
    m_slots.push_back({});
  }
  Slot& slot = m_slots[index];
  slot.serial = NextSerial();
  core->manager = this;
  core->key = {index, slot.serial};
  slot.core = std::move(core);
  m_topLevel.push_back(index);
  ++m_held;
  return {index, slot.serial};
}

TweenCore* TweenManager::Resolve(TweenKey key) const {
  if (key.index == 0 || key.index >= m_slots.size()) return nullptr;
  const Slot& slot = m_slots[key.index];
  if (slot.serial != key.serial || !slot.core || slot.core->killed) return nullptr;
  return slot.core.get();
}

// Marks the whole tree before any callback runs, then fires onKill on the given tween alone;
// nested tweens get none. A second call, even from inside onKill, returns at once.
void TweenManager::Kill(TweenCore& core, bool notify) {
  if (core.killed) return;
  std::vector<TweenCore*> pending{&core};
  while (!pending.empty()) {
    TweenCore* c = pending.back();
    pending.pop_back();
    c->killed = true;
    m_graveyard.push_back(c->key.index);
    if (SequenceCore* sequence = c->AsSequence())
      for (const auto& item : sequence->items())
        if (item.tween != nullptr && !item.tween->killed) pending.push_back(item.tween);
  }
  m_topLevelDirty = true;
  if (notify) core.Fire(&TweenCore::Callbacks::onKill);
}

std::vector<TweenCore*> TweenManager::Matching(const TweenId& idOrTarget) const {
  std::vector<TweenCore*> out;
  if (!idOrTarget.IsSet()) return out;
  for (uint32_t index : m_topLevel) {
    TweenCore* core = m_slots[index].core.get();
    if (core == nullptr || core->killed || core->parent != nullptr) continue;
    // A tween without a target has generation 0 and must not match through its null id.
    if (core->id == idOrTarget || (core->target.generation != 0 && idOrTarget.NamesObject(core->target)))
      out.push_back(core);
  }
  return out;
}

std::vector<TweenCore*> TweenManager::TopLevel() const {
  std::vector<TweenCore*> out;
  for (uint32_t index : m_topLevel) {
    TweenCore* core = m_slots[index].core.get();
    if (core != nullptr && !core->killed && core->parent == nullptr) out.push_back(core);
  }
  return out;
}

// The parent pointer is what stops the separate stepping; this only schedules removal of the list
// entry, so core.parent must be set before the next Compact. The tween stays in its slot, owned by
// the manager.
void TweenManager::Adopted(TweenCore& core) {
  (void)core;
  m_topLevelDirty = true;
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (uint32_t index : m_topLevel) {
    const TweenCore* core = m_slots[index].core.get();
    if (core != nullptr && !core->killed && core->parent == nullptr) ++n;
  }
  return n;
}

void TweenManager::FreeKilled() {
  // Must come before any slot is freed: an index left in m_topLevel would be listed twice once its
  // slot is reused, and the new tween stepped twice a frame.
  if (m_topLevelDirty) Compact();
  if (m_graveyard.empty()) return;
  // Take the list first: destroying a tween destroys its callbacks, whose captures may
  // run code that kills more tweens.
  std::vector<uint32_t> dead;
  dead.swap(m_graveyard);
  for (uint32_t index : dead) {
    Slot& slot = m_slots[index];
    if (!slot.core) continue;
    // The slot is emptied and put on the free list before the tween is destroyed, so code run by
    // its destructor may even Add into it. That can move m_slots, so the slot reference is not
    // used after the reset.
    std::unique_ptr<TweenCore> core = std::move(slot.core);
    slot.serial = 0;
    m_freeSlots.push_back(index);
    --m_held;
    core.reset();
  }
  if (!m_graveyard.empty() || m_topLevelDirty) FreeKilled();
}

void TweenManager::Compact() {
  m_topLevelDirty = false;
  // The remaining entries keep their order, and with it the stepping order.
  std::erase_if(m_topLevel, [this](uint32_t index) {
    const TweenCore* core = m_slots[index].core.get();
    return core == nullptr || core->killed || core->parent != nullptr;
  });
}

}  // namespace engine
