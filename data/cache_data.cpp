#include "data/cache_data.h"

#include <unordered_map>

#include "engine/core/world_local.h"

namespace {

std::unordered_map<std::string, std::any>& Store() {
  static engine::WorldLocal<std::unordered_map<std::string, std::any>> store;
  return store.Get();
}

}  // namespace

// A missing key gains an empty entry here, so a later Lookup finds it.
std::any CacheData::GetData(const std::string& key) { return Store()[key]; }

void CacheData::SetData(const std::string& key, std::any value) { Store()[key] = std::move(value); }

// Adds nothing, and the pointer survives later inserts until ResetForTests clears the map.
const std::any* CacheData::Lookup(const std::string& key) {
  auto it = Store().find(key);
  return it == Store().end() ? nullptr : &it->second;
}

