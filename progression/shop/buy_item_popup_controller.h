#pragma once

#include <optional>

#include "data/cosmetic_item_data.h"
#include "progression/rewards/item_received_controller.h"

namespace engine {
class Label;
class World;
}  // namespace engine

// "BuyItemPopup": shows an item priced in coins like an item-received popup, with its price.
// Yes takes the coins and gives the item once the popup has closed, then runs the caller's
// onOk; with too few coins Yes offers coins for a video instead and the popup stays. The one
// popup of its family that gives.
class BuyItemPopupController : public ItemReceivedScreen<Scenes::BuyItemPopup> {
 public:
  static constexpr const char* BUYITEMPOPUP_SCENE_NAME = Scenes::BuyItemPopup::name;

  engine::Ref<engine::Label> priceText;
  std::optional<CosmeticItemData> buyingItem;

  void OnOpen() override;
  void OnOkButton() override;
  void OnHidden() override;

  // Whether the player's coins cover `price`; a negative price is never sold.
  static bool CanPay(int price);
  // Takes the price and gives the item; an owned item is not paid for again. False, taking
  // nothing, when the coins do not cover it or the price is negative.
  static bool Buy(const CosmeticItemData& item);
};

void RegisterBuyItemPopupScene(engine::World& world);
