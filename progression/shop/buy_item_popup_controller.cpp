#include "progression/shop/buy_item_popup_controller.h"

#include "app/localization/localization_controller.h"
#include "app/localization/string_format.h"
#include "app/ui_kit.h"
#include "app/ui_kit_layout.h"
#include "app/view/screen_kit.h"
#include "data/const.h"
#include "data/user.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "progression/rewards/reward_art.h"

void BuyItemPopupController::OnOpen() {
  ItemReceivedPopupBase::OnOpen();
  // A record left with the default title shows the popup's own.
  if (engine::Label* title = m_Title.Get(); title != nullptr && (!popupData() || popupData()->title == PopupData().title))
    title->SetText(LocalizationController::Localize("BUY_TITLE"));
  buyingItem.reset();
  if (sceneData && sceneData->itemReceiveData.itemStacksInGift && !sceneData->itemReceiveData.itemStacksInGift->empty())
    buyingItem = sceneData->itemReceiveData.itemStacksInGift->front().item;
  if (engine::Label* price = priceText.Get())
    price->SetText(buyingItem ? StringFormat("{0}{1}", {std::to_string(buyingItem->price), Const::moneyEmoji}) : "");
}

bool BuyItemPopupController::CanPay(int price) {
  return price >= 0 && User::GetCurrencyOwned(CurrencyType::Money) >= price;
}

bool BuyItemPopupController::Buy(const CosmeticItemData& item) {
  if (User::HasCosmeticItem(item)) return true;
  if (!CanPay(item.price)) return false;
  User::AddMoney(-item.price, true);
  User::GiveCosmeticItem(item.id);
  return true;
}

void BuyItemPopupController::OnOkButton() {
  if (!buyingItem) {
    PopupController::OnCancelButton();
    return;
  }
  if (buyingItem->price < 0) {
    engine::Debug::LogError("Item " + std::to_string(buyingItem->id) + " has a negative price and is not sold");
    return;
  }
  if (CanPay(buyingItem->price)) {
    PopupController::OnOkButton();
    return;
  }
  Zel::View::Add<Scenes::RewardCoinPopup>(true);
}

void BuyItemPopupController::OnHidden() {
  const PopupData* record = popupData();
  if (record == nullptr) return;
  if (m_OkTapped) {
    // Checked again: the balance may have changed while the popup closed.
    if (record->onOk && buyingItem && Buy(*buyingItem)) record->onOk();
    return;
  }
  if (record->onCancel) record->onCancel();
}

namespace {

void BuildBuyItemPopup(Zel::View::ScreenBuild<BuyItemPopupController>& s) {
  ItemReceivedCard card = BuildItemReceivedCard(s.controller, &s.root, true);
  if (engine::Label* title = s.controller.m_Title.Get()) title->SetText(LocalizationController::Localize("BUY_TITLE"));
  engine::Image* pill = UiKit::CreateImage(card.extraLine, "PricePill", "UI/bar_fill", UiKit::Colors::Butter);
  pill->raycastTarget = false;
  UiKit::Place(pill->rectTransform(), UiKit::Anchor::Center, {300.f, 64.f});
  engine::Label* price = UiKit::CreateLabel(pill->rectTransform(), "Price", "", UiKit::TextStyle::Button, UiKit::Colors::Plum);
  UiKit::Stretch(price->rectTransform(), {16.f, 0.f}, {16.f, 0.f});
  price->fontSize = 44;
  price->spriteResolver = [](const std::string& name) -> std::shared_ptr<engine::Sprite> {
    return name == "coin" ? UiKit::LoadSprite(RewardArt::kCoin) : nullptr;
  };
  s.controller.priceText = price;
  if (engine::Label* yes = UiKit::CaptionOf(s.controller.m_YesButton.Get()))
    yes->SetText(LocalizationController::Localize("BUY_YES"));
  s.animated = card.panel;
}

}  // namespace

void RegisterBuyItemPopupScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::BuyItemPopup, BuyItemPopupController>(world, {}, BuildBuyItemPopup);
}
