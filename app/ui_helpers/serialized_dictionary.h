#pragma once

#include <algorithm>
#include <map>
#include <vector>

// A map that the content loader can store as two parallel lists. Before storing, the lists
// are refilled from the map in key order; after loading, the map is refilled pairwise from
// the lists up to the shorter one, a repeated key keeping the later value.
template <class TKey, class TValue>
class SerializedDictionary : public std::map<TKey, TValue> {
 public:
  std::vector<TKey> keyData;
  std::vector<TValue> valueData;

  void OnBeforeSerialize() {
    keyData.clear();
    valueData.clear();
    for (const auto& [key, value] : *this) {
      keyData.push_back(key);
      valueData.push_back(value);
    }
  }

  void OnAfterDeserialize() {
    this->clear();
    const size_t count = std::min(keyData.size(), valueData.size());
    for (size_t i = 0; i < count; ++i) this->insert_or_assign(keyData[i], valueData[i]);
  }
};
