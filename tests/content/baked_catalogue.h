#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The item rows of a baked package's database.db, with their categories' picture folders,
// read straight from the file (no engine, no copy into a data folder).
struct BakedItem {
  int id = 0;
  std::string filename;
  int category = 0;
  std::string path;       // the category's picture folder
  std::string atlasPath;  // the thumbnail atlas's folder: face decorations share face_deco's
  int colorMethod = 0;
  float hue = 0, sat = 0, val = 0;  // the default tint, each 0..255
  // The inventory multiplies the thumbnail of such an item by its own colour.
  bool tintedIcon() const { return (hue > 0 || sat > 0 || val > 0) && colorMethod != 2; }
  bool emptySlot() const { return !filename.empty() && filename[0] == '0'; }
};

std::vector<BakedItem> ReadBakedItems(const std::filesystem::path& package);
