/*
 * Folds the face-decoration categories into their parent: eyesDeco becomes face_deco, hat stays
 * hat.
 */
#include "data/cosmetic_category_data.h"

#include "data/const.h"

CosmeticCategories CosmeticCategoryData::GetSuperCategory(CosmeticCategories category) {
  return Const::IsFaceDecoSubcategory(category) ? CosmeticCategories::face_deco : category;
}
