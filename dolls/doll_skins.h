#pragma once

#include <string>

#include "data/catalogue_enums.h"

class CosmeticItemData;

// How the doll's rig names the skin of an item: a skin item by its filename, every other
// item by its category's picture folder, "/", and its filename (the filename alone when the
// folder is empty). Category folders are read from the catalogue once per world.
std::string DollSkinName(const CosmeticItemData& item);
// The picture folder of a category ("forehead_deco"); empty when the catalogue has none.
const std::string& CategoryPath(CosmeticCategories category);
