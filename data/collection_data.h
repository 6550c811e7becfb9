#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue_enums.h"

// The item ids of an "included_items" text: decimal ids separated by ",". A piece that is
// not an id is skipped with a warning naming `owner`; blanks around a piece are allowed.
std::vector<int> ParseIncludedItems(std::string_view text, std::string_view owner);

// One catalogue row of the table "CollectionData": items sold or unlocked together.
class CollectionData {
 public:
  int id = 0;  // the shop offers ids from 3 up
  std::string display_name;
  std::string included_items;
  int reward_ad_require = 0;
  PurchaseType purchase_type = PurchaseType::Unset;
  int show_priority = 0;

  // included_items as ids, parsed on first use and kept.
  const std::vector<int>& GetIncludedItems() const;
  // Gives the player every included item, in list order.
  void UnlockAllItems() const;

 private:
  mutable bool m_parsed = false;
  mutable std::vector<int> m_items;
};

// One catalogue row of the table "GiftRewardItemData": a weighted gift bundle.
class GiftRewardItemData {
 public:
  int id = 0;
  std::string included_items;
  int reward_ad_require = 0;
  float probability_weight = 0.f;

  const std::vector<int>& GetIncludedItems() const;

 private:
  mutable bool m_parsed = false;
  mutable std::vector<int> m_items;
};
