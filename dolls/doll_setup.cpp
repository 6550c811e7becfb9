#include "dolls/doll_setup.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/world_local.h"

namespace {

using Json = nlohmann::json;

void Warn(const std::string& what) { engine::Debug::LogWarning(std::string(DollSetup::kPath) + ": " + what); }

void ReadNames(const Json& setup, const char* key, std::vector<std::string>& out) {
  auto found = setup.find(key);
  if (found == setup.end()) return;
  if (!found->is_array()) return Warn(std::string(key) + " is not a list; the default is kept");
  std::vector<std::string> names;
  for (const Json& name : *found) {
    if (name.is_string() && !name.get<std::string>().empty()) {
      names.push_back(name.get<std::string>());
    } else {
      Warn(std::string(key) + " holds something that is not a name; left out");
    }
  }
  out = std::move(names);
}

void ReadText(const Json& setup, const char* key, std::string& out) {
  auto found = setup.find(key);
  if (found == setup.end()) return;
  if (found->is_string() && !found->get<std::string>().empty()) {
    out = found->get<std::string>();
  } else {
    Warn(std::string(key) + " is not a name; the default is kept");
  }
}

std::vector<CosmeticCategories> ReadCategories(const Json& list, const std::string& where) {
  std::vector<CosmeticCategories> categories;
  if (!list.is_array()) {
    Warn(where + " has no list of categories");
    return categories;
  }
  for (const Json& name : list) {
    auto category = name.is_string() ? CategoryFromName(name.get<std::string>()) : std::nullopt;
    if (category) {
      categories.push_back(*category);
    } else {
      Warn(where + " names something that is not a category; left out");
    }
  }
  return categories;
}

struct CachedSetup {
  std::optional<DollSetup> setup;
};
engine::WorldLocal<CachedSetup> g_setup;

}  // namespace

std::optional<CosmeticCategories> CategoryFromName(std::string_view name) {
  for (int value = 0; value <= static_cast<int>(CosmeticCategories::currency); ++value) {
    if (IsKnownCategory(value) && CategoryName(static_cast<CosmeticCategories>(value)) == name)
      return static_cast<CosmeticCategories>(value);
  }
  return std::nullopt;
}

std::optional<DollSetup> DollSetup::Parse(std::string_view text, std::string* error) {
  Json setup = Json::parse(text.begin(), text.end(), nullptr, false);
  if (setup.is_discarded() || !setup.is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }
  DollSetup result;
  ReadText(setup, "rig", result.rig);
  ReadText(setup, "idleAnim", result.idleAnim);
  ReadNames(setup, "bodyColorSlotsNames", result.bodyColorSlotsNames);
  ReadNames(setup, "hairBackColorSlotsNames", result.hairBackColorSlotsNames);
  if (auto ids = setup.find("allCharacterAnimId"); ids != setup.end()) {
    if (!ids->is_array()) {
      Warn("allCharacterAnimId is not a list");
    } else {
      for (const Json& id : *ids) {
        if (id.is_number_integer() && id.get<int64_t>() > 0 && id.get<int64_t>() <= INT32_MAX) {
          result.allCharacterAnimId.push_back(static_cast<int>(id.get<int64_t>()));
        } else {
          Warn("allCharacterAnimId holds something that is not an item id; left out");
        }
      }
    }
  }
  if (auto bones = setup.find("bonesByCategory"); bones != setup.end() && bones->is_object()) {
    for (const auto& [name, bone] : bones->items()) {
      auto category = CategoryFromName(name);
      if (category && bone.is_string() && !bone.get<std::string>().empty()) {
        result.bonesByCategory[*category] = bone.get<std::string>();
      } else {
        Warn("bonesByCategory: \"" + name + "\" is not a category with a bone; left out");
      }
    }
  }
  if (auto parts = setup.find("parts"); parts != setup.end() && parts->is_array()) {
    for (const Json& entry : *parts) {
      DollPartSetup part;
      if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
          !entry.contains("rigAssetName") || !entry["rigAssetName"].is_string()) {
        Warn("a part without a name or a rig is left out");
        continue;
      }
      part.name = entry["name"].get<std::string>();
      part.rigAssetName = entry["rigAssetName"].get<std::string>();
      part.categories = ReadCategories(entry.contains("categories") ? entry["categories"] : Json(), "part " + part.name);
      result.parts.push_back(std::move(part));
    }
  }
  return result;
}

const DollSetup& DollSetup::Get() {
  CachedSetup& cached = g_setup.Get();
  if (!cached.setup) {
    auto text = engine::Resources::Load<engine::TextAsset>(kPath);
    std::string error = "missing";
    if (text) cached.setup = Parse(text->text(), &error);
    if (!cached.setup) {
      engine::Debug::LogError(std::string("The doll's setup file ") + kPath + " is " + error +
                              "; dolls have no colour slots, actions or parts");
      cached.setup = DollSetup();
    }
  }
  return *cached.setup;
}
