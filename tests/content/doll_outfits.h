#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/catalogue_enums.h"
#include "data/character_data.h"
#include "engine/core/math.h"

// Outfits the tests show: the doll a new record makes, the first-launch doll, and four
// full outfits (one with a dress, one with a coat, one with wings).
namespace doll_outfits {

CharacterData Default();
CharacterData FirstLaunch();
// Item ids by category on top of the default doll, with hair tinted by an RGB colour.
CharacterData Outfit(const std::vector<std::pair<CosmeticCategories, int>>& items, engine::Color hair);
std::vector<std::pair<std::string, CharacterData>> ShowcaseSet();

}  // namespace doll_outfits
