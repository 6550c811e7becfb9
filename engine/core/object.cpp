/*
 * Gives each engine object a table slot at construction and frees it at destruction, so that an
 * ObjectId can be checked without touching the object. The generation changes on each reuse, which
 * makes ids of earlier occupants fail in Resolve.
 */
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};

// The object table. Main thread only, like every engine object.
struct ObjectTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a default id is null
  std::vector<uint32_t> freeSlots;
  size_t live = 0;
};

// The table is never deleted, so objects destroyed during static teardown can still release their
// slots.
ObjectTable& Table() {
  static ObjectTable* table = new ObjectTable();
  return *table;
}

}  // namespace

Object::Object() {
  ObjectTable& table = Table();
  uint32_t index;
  if (!table.freeSlots.empty()) {
    index = table.freeSlots.back();
    table.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(table.slots.size());
    table.slots.push_back({});
  }
  Slot& slot = table.slots[index];
  slot.generation += 1;
  // Ref reads generation 0 as null, so a counter that wraps round skips it.
  if (slot.generation == 0) slot.generation = 1;
  slot.object = this;
  m_id = {index, slot.generation};
  ++table.live;
}

Object::~Object() {
  ObjectTable& table = Table();
  Slot& slot = table.slots[m_id.index];
  slot.object = nullptr;
  table.freeSlots.push_back(m_id.index);
  --table.live;
}

Object* Object::Resolve(ObjectId id) {
  ObjectTable& table = Table();
  if (id.index == 0 || id.index >= table.slots.size()) return nullptr;
  const Slot& slot = table.slots[id.index];
  // Until a freed slot is reused its generation still matches the old id; the null object pointer
  // then gives the answer.
  return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
