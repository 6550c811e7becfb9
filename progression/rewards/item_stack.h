#pragma once

#include <optional>
#include <vector>

#include "data/collection_data.h"
#include "data/cosmetic_item_data.h"
#include "data/gacha_item_data.h"

// One reward entry: a catalogue item and how many. The coin item (101) carries the number of
// coins; every other item comes one at a time.
struct ItemStack {
  ItemStack() = default;
  ItemStack(CosmeticItemData item, int amount) : item(std::move(item)), amount(amount) {}

  std::optional<CosmeticItemData> item;  // none: an empty stack
  int amount = 0;

  bool IsMoney() const { return item && CosmeticItemData::IsMoneyItem(item->id); }
};

// A reward bundle as the item-received popups show it.
struct ItemReceiveData {
  ItemReceiveData() = default;
  explicit ItemReceiveData(std::vector<ItemStack> stacks) : itemStacksInGift(std::move(stacks)) {}

  std::vector<CollectionData> collectionsIncluded;
  // The entries in display order; none shows nothing.
  std::optional<std::vector<ItemStack>> itemStacksInGift;
  int candyIncluded = 0;  // shown by the gacha result only
  GachaItemData::Rarity itemRarity = GachaItemData::Rarity::Common;
};

// What a bundle's body shows: a single dress-room item worn by the preview doll, or up to six
// cells (coins in their own cell), and how many entries did not fit.
struct ItemReceiveLayout {
  static constexpr int kMaxShown = 6;

  std::optional<CosmeticItemData> wornItem;
  std::vector<CosmeticItemData> cells;  // items other than coins, in order
  std::optional<int> coinAmount;        // the coin cell's number; a later coin entry wins
  int moreItems = 0;                    // entries past the sixth

  // Plans the body of `data`. Empty entries are skipped.
  static ItemReceiveLayout Plan(const ItemReceiveData& data);
};
