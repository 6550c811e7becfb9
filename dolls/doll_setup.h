#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue_enums.h"

// One part of a split doll: a rig of its own that draws some of the doll's categories.
struct DollPartSetup {
  std::string name;
  std::string rigAssetName;  // below "SpineAssets"
  std::vector<CosmeticCategories> categories;
};

// What the code that dresses the doll must know of its rig, from the package's setup file
// "SpineAssets/Doll/doll_setup" (baked from content/rig/doll): the rig, the colour slots,
// the bone each category's change effect plays at, the idle and action animations, and the
// parts of a split doll, back to front.
struct DollSetup {
  static constexpr const char* kPath = "SpineAssets/Doll/doll_setup";

  std::string rig = "SpineAssets/Doll/doll";
  std::string idleAnim = "idle";
  std::vector<int> allCharacterAnimId;
  std::vector<std::string> bodyColorSlotsNames;
  std::vector<std::string> hairBackColorSlotsNames = {"hair_skin_b", "hair_skin_b_l", "hair_skin_b_r"};
  std::map<CosmeticCategories, std::string> bonesByCategory;
  std::vector<DollPartSetup> parts;

  // The package's setup file, read once per world. A missing or unreadable file gives the
  // defaults above (logged once); a member of the wrong kind keeps its default (warned).
  static const DollSetup& Get();
  // Nullopt, with `error` set, when the text is not a JSON object.
  static std::optional<DollSetup> Parse(std::string_view text, std::string* error = nullptr);
};

// A category by its member name ("eyesDeco"); nullopt for a name that is none.
std::optional<CosmeticCategories> CategoryFromName(std::string_view name);
