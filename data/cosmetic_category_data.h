#pragma once

#include <string>

#include "data/catalogue_enums.h"

// One catalogue row of the table "CosmeticCategoryData".
class CosmeticCategoryData {
 public:
  int id = 0;  // the CosmeticCategories value
  std::string display_name;
  // Resource sub-folder: pictures under "CosmeticsRes/<path>/", the thumbnail atlas
  // "CosmeticsThumbnailRes/<path>", the tab icon "CategoriesIcons/<path>".
  std::string path;
  int show_priority = 0;

  CosmeticCategories category() const { return static_cast<CosmeticCategories>(id); }

  // face_deco for every face-decoration category, otherwise the category itself.
  static CosmeticCategories GetSuperCategory(CosmeticCategories category);
};
