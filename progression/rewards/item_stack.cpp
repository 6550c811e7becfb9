#include "progression/rewards/item_stack.h"

ItemReceiveLayout ItemReceiveLayout::Plan(const ItemReceiveData& data) {
  ItemReceiveLayout layout;
  if (!data.itemStacksInGift) return layout;
  const std::vector<ItemStack>& stacks = *data.itemStacksInGift;
  const int count = static_cast<int>(stacks.size());
  layout.moreItems = count > kMaxShown ? count - kMaxShown : 0;
  if (count == 1 && stacks.front().item && !stacks.front().IsMoney() &&
      CosmeticItemData::IsDressRoomItem(stacks.front().item->GetItemCategory())) {
    layout.wornItem = stacks.front().item;
    return layout;
  }
  for (int i = 0; i < count && i < kMaxShown; ++i) {
    const ItemStack& stack = stacks[static_cast<size_t>(i)];
    if (!stack.item) continue;
    if (stack.IsMoney())
      layout.coinAmount = stack.amount;
    else
      layout.cells.push_back(*stack.item);
  }
  return layout;
}
