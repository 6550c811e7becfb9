#pragma once

#include <any>
#include <string>

// A store of values by key for the run of the game. "disable_cosmetic_item" holds the remotely disabled
// item ids as a std::vector<int>.
class CacheData {
 public:
  static constexpr const char* kDisableCosmeticItem = "disable_cosmetic_item";

  // The stored value; a key not present is added with no value, and an empty value answered.
  static std::any GetData(const std::string& key);
  // A pointer to the stored value when it holds a T; null otherwise. Adds nothing.
  template <class T>
  static const T* Find(const std::string& key) {
    return std::any_cast<T>(Lookup(key));
  }
  static void SetData(const std::string& key, std::any value);

 private:
  static const std::any* Lookup(const std::string& key);
};
