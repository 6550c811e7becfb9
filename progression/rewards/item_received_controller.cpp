#include "progression/rewards/item_received_controller.h"

#include <algorithm>

#include "app/localization/localization_controller.h"
#include "app/localization/string_format.h"
#include "app/ui_kit.h"
#include "app/ui_kit_layout.h"
#include "app/view/screen_kit.h"
#include "data/const.h"
#include "data/picture_loader.h"
#include "data/sql_database_wrapper.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "progression/rewards/reward_art.h"

namespace {

constexpr float kPanelWidth = 880.f;
constexpr float kInner = kPanelWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kMessageTop = UiKit::Metrics::HeaderHeight + 28.f;
constexpr float kMessageHeight = 96.f;
constexpr float kBodyTop = kMessageTop + kMessageHeight + 16.f;
constexpr float kBodyHeight = 480.f;
constexpr float kMoreTop = kBodyTop + kBodyHeight + 20.f;
constexpr float kLineHeight = 64.f;
constexpr float kButtonsBottom = 56.f;
constexpr float kCellSize = 224.f;
constexpr float kCellGap = 32.f;
constexpr int kColumns = 3;
const UiKit::CardGrid kCells{{kCellSize, kCellSize}, {kCellGap, kCellGap}, kColumns};

float PanelHeight(bool extraLine) {
  return kMoreTop + kLineHeight + (extraLine ? kLineHeight + 12.f : 0.f) + 28.f + UiKit::Metrics::ButtonHeight +
         kButtonsBottom;
}

// A rounded cell with the item's thumbnail, as the inventory shows items.
engine::GameObject* CreateItemCell(engine::Transform* parent, const CosmeticItemData& item) {
  engine::Image* face = UiKit::CreateImage(parent, "Item_" + std::to_string(item.id), RewardArt::kCell);
  face->raycastTarget = false;
  engine::Image* thumbnail = UiKit::CreateImage(face->rectTransform(), "Thumbnail", "");
  thumbnail->preserveAspect = true;
  thumbnail->raycastTarget = false;
  UiKit::Stretch(thumbnail->rectTransform(), {18.f, 18.f}, {18.f, 18.f});
  engine::Ref<engine::Image> target(thumbnail);
  thumbnail->sprite = PictureLoader::GetItemThumbnail(item.filename, item.GetItemCategory(),
                                                      [target](std::shared_ptr<engine::Sprite> sprite) {
                                                        if (engine::Image* image = target.Get()) image->sprite = sprite;
                                                      });
  return face->gameObject();
}

void SetShown(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

void SetShown(const engine::Component* component, bool shown) {
  if (component != nullptr) component->gameObject()->SetActive(shown);
}

}  // namespace

void ItemReceiveDisplay::Setup(const Data& data) {
  m_Data = data;
  for (auto& cell : m_Cells)
    if (engine::GameObject* object = cell.Get()) engine::Destroy(object);
  m_Cells.clear();
  SetShown(moneyThumbnail.Get(), false);
  SetShown(characterCosmeticControl.Get(), false);
  SetShown(itemGrid.Get(), false);
  if (!data.itemStacksInGift) return;

  const ItemReceiveLayout layout = ItemReceiveLayout::Plan(data);
  if (layout.wornItem) {
    // The doll record the preview wears: an empty doll with this one item in its slot.
    SetShown(characterCosmeticControl.Get(), true);
    if (engine::Image* preview = previewItem.Get()) preview->sprite = PictureLoader::GetItemSprite(*layout.wornItem);
    return;
  }
  engine::RectTransform* grid = itemGrid.Get();
  if (grid == nullptr) return;
  SetShown(grid, true);
  if (layout.coinAmount) {
    SetShown(moneyThumbnail.Get(), true);
    if (engine::Label* amount = moneyAmountText.Get()) amount->SetText(StringFormat("{0}", {std::to_string(*layout.coinAmount)}));
  }
  for (const CosmeticItemData& item : layout.cells) m_Cells.emplace_back(CreateItemCell(grid, item));
  const int shown = static_cast<int>(layout.cells.size()) + (layout.coinAmount ? 1 : 0);
  // The cells sit in the middle of the body, a short bundle as well as a full one.
  UiKit::Place(grid, UiKit::Anchor::Center, {grid->sizeDelta().x, kCells.Height(std::max(shown, 1))});
  UiKit::CentreLastRow(grid->gameObject()->GetComponent<engine::GridLayoutGroup>());
}

void ItemReceivedPopupBase::OnOpen() {
  const auto& record = Data();
  SetupFrom(record ? Zel::View::DataAs<SceneData>(record->data) : nullptr);
}

void ItemReceivedPopupBase::SetupFrom(const SceneData* data) {
  if (data != nullptr) {
    sceneData = *data;
  } else if (debugGive) {
    std::optional<CosmeticItemData> coin = SQLDatabaseWrapper::GetMoneyItemData();
    SceneData debug = coin ? SceneData(*coin, 100) : SceneData();
    debug.popupData = PopupData(PopupType::OK, "DEBUG DEBUG DEBUG");
    sceneData = debug;
  } else {
    // Opened with nothing to show: OK still closes the popup, so the player is never stuck.
    engine::Debug::LogError(SceneName() + " was opened without its reward; it shows nothing and OK closes it");
    sceneData.reset();
    if (ItemReceiveDisplay* display = itemReceiveDisplay.Get()) display->Setup(ItemReceiveData());
    SetShown(gotNewFriendText.Get(), false);
    SetShown(moreItemsText.Get(), false);
    PopupData closeOnly(PopupType::OK, LocalizationController::Localize("REWARD_TITLE"), "");
    ApplyRecord(&closeOnly);
    SetShown(okButtonText.Get(), false);
    SetShown(okButtonIcon.Get(), true);
    return;
  }
  if (ItemReceiveDisplay* display = itemReceiveDisplay.Get()) display->Setup(sceneData->itemReceiveData);
  ApplyRecord(&sceneData->popupData);
  SetShown(gotNewFriendText.Get(), sceneData->isMakeFriend);
  if (engine::Label* more = moreItemsText.Get()) {
    const auto& stacks = sceneData->itemReceiveData.itemStacksInGift;
    const int count = stacks ? static_cast<int>(stacks->size()) : 0;
    SetShown(more, count > kMaxShownItems);
    if (count > kMaxShownItems)
      more->SetText(StringFormat(LocalizationController::Localize("+ {0} more items"), {std::to_string(count - kMaxShownItems)}));
  }
  const bool caption = !sceneData->popupData.okText.empty();
  SetShown(okButtonText.Get(), caption);
  SetShown(okButtonIcon.Get(), !caption);
}

void ItemReceivedUnboxController::OnOpen() {
  activateButtonsOnActive = false;
  ItemReceivedPopupBase::OnOpen();
  GiftBoxOpen* box = gameObject()->GetComponentInChildren<GiftBoxOpen>(true);
  ItemReceiveDisplay* display = itemReceiveDisplay.Get();
  if (display != nullptr) display->gameObject()->SetActive(false);
  if (box == nullptr) return;
  engine::Ref<ItemReceivedUnboxController> self(this);
  box->onItemAppear.push_back([self] {
    ItemReceivedUnboxController* popup = self.Get();
    if (popup == nullptr) return;
    if (ItemReceiveDisplay* body = popup->itemReceiveDisplay.Get()) body->gameObject()->SetActive(true);
    const bool yesNo = popup->popupData() != nullptr && popup->popupData()->type == PopupType::YES_NO;
    SetShown(popup->m_OkButton.Get(), !yesNo);
    SetShown(popup->m_YesButton.Get(), yesNo);
    SetShown(popup->m_NoButton.Get(), yesNo);
  });
  box->Play();
}

void GachaItemReceivedController::OnOpen() {
  ItemReceivedPopupBase::OnOpen();
  const int candy = sceneData ? sceneData->itemReceiveData.candyIncluded : 0;
  SetShown(candyGroup.Get(), candy > 0);
  if (engine::Label* text = candyText.Get()) text->SetText("x" + std::to_string(candy));
}

void GiftBoxOpen::OnBoxOpen() {
  m_Opened = true;
  for (auto& listener : onBoxOpen)
    if (listener) listener();
}

void GiftBoxOpen::OnItemAppear() {
  m_Appeared = true;
  for (auto& listener : onItemAppear)
    if (listener) listener();
}

void GiftBoxOpen::Play() { StartCoroutine(Run()); }

engine::Routine GiftBoxOpen::Run() {
  co_await engine::WaitForSecondsRealtime(kOpenAt);
  OnBoxOpen();
  co_await engine::WaitForSecondsRealtime(kAppearAt - kOpenAt);
  OnItemAppear();
}

ItemReceivedCard BuildItemReceivedCard(ItemReceivedPopupBase& controller, engine::RectTransform* root, bool extraLine) {
  UiKit::Card card = UiKit::CreateCard(root, "Panel", {kPanelWidth, PanelHeight(extraLine)},
                                       LocalizationController::Localize("REWARD_TITLE"));
  UiKit::FitText(card.title, UiKit::TextFit::OneLine, 40);
  engine::Label* message = UiKit::CreateFittedLabel(card.panel, "Message", "", UiKit::TextStyle::Body, UiKit::Colors::Plum, 30);
  UiKit::PlaceFromTop(message->rectTransform(), kMessageTop, {kInner, kMessageHeight});

  engine::Label* friendText = UiKit::CreateFittedLabel(card.panel, "NewFriend", LocalizationController::Localize("REWARD_NEW_FRIEND"),
                                                       UiKit::TextStyle::Body, UiKit::Colors::RoseDeep, 30);
  friendText->fontStyle = engine::FontStyle::Bold;
  UiKit::PlaceFromTop(friendText->rectTransform(), kMessageTop, {kInner, kMessageHeight});
  friendText->gameObject()->SetActive(false);

  engine::RectTransform* body = UiKit::CreateRect(card.panel, "Body");
  UiKit::PlaceFromTop(body, kBodyTop, {kInner, kBodyHeight});
  auto* display = body->gameObject()->AddComponent<ItemReceiveDisplay>();

  // The preview of one worn item: the item over soft rays on a stage.
  engine::RectTransform* preview = UiKit::CreateRect(body, "PreviewDoll");
  UiKit::Stretch(preview);
  engine::Image* rays = UiKit::CreateImage(preview, "Rays", RewardArt::kRays);
  rays->preserveAspect = true;
  rays->raycastTarget = false;
  UiKit::Place(rays->rectTransform(), UiKit::Anchor::Center, {kBodyHeight, kBodyHeight});
  engine::Image* worn = UiKit::CreateImage(preview, "Item", "");
  worn->preserveAspect = true;
  worn->raycastTarget = false;
  UiKit::Place(worn->rectTransform(), UiKit::Anchor::Center, {kBodyHeight - 40.f, kBodyHeight - 40.f});
  preview->gameObject()->SetActive(false);

  const float gridWidth = kColumns * kCellSize + (kColumns - 1) * kCellGap;
  engine::GridLayoutGroup* gridLayout = UiKit::CreateGrid(body, "ItemGrid", kCells, gridWidth, ItemReceiveLayout::kMaxShown);
  auto* grid = static_cast<engine::RectTransform*>(gridLayout->transform());
  UiKit::Place(grid, UiKit::Anchor::Center, {gridWidth, kCells.Height(ItemReceiveLayout::kMaxShown)});

  // The coin cell goes first in the grid; hidden until a bundle has coins.
  engine::Image* coinFace = UiKit::CreateImage(grid, "MoneyThumbnail", RewardArt::kCell);
  coinFace->raycastTarget = false;
  engine::Image* coins = UiKit::CreateImage(coinFace->rectTransform(), "Coins", RewardArt::kCoinStack);
  coins->preserveAspect = true;
  coins->raycastTarget = false;
  UiKit::Place(coins->rectTransform(), UiKit::Anchor::Top, {150.f, 130.f}, {0.f, 16.f});
  engine::Label* amount = UiKit::CreateLabel(coinFace->rectTransform(), "Amount", "", UiKit::TextStyle::Button, UiKit::Colors::RoseDeep);
  UiKit::Place(amount->rectTransform(), UiKit::Anchor::Bottom, {kCellSize - 24.f, 64.f}, {0.f, 12.f});
  UiKit::FitText(amount, UiKit::TextFit::OneLine, 28);
  coinFace->gameObject()->SetActive(false);

  display->itemGrid = grid;
  display->moneyThumbnail = coinFace->gameObject();
  display->moneyAmountText = amount;
  display->characterCosmeticControl = preview->gameObject();
  display->previewItem = worn;

  engine::Label* more = UiKit::CreateLabel(card.panel, "MoreItems", "", UiKit::TextStyle::Body, UiKit::Colors::PlumSoft);
  UiKit::PlaceFromTop(more->rectTransform(), kMoreTop, {kInner, kLineHeight});
  UiKit::FitText(more, UiKit::TextFit::OneLine, 28);
  more->gameObject()->SetActive(false);

  ItemReceivedCard parts{card.panel, nullptr};
  if (extraLine) {
    parts.extraLine = UiKit::CreateRect(card.panel, "ExtraLine");
    UiKit::PlaceFromTop(parts.extraLine, kMoreTop + kLineHeight + 12.f, {kInner, kLineHeight});
  }

  const float pairWidth = (kInner - UiKit::Metrics::Gap) / 2.f;
  const engine::Vector2 pair{pairWidth, UiKit::Metrics::ButtonHeight};
  engine::Button* ok = UiKit::CreateButton(card.panel, "OkButton", LocalizationController::Localize("OK"),
                                           UiKit::ButtonStyle::Primary, {520.f, UiKit::Metrics::ButtonHeight});
  UiKit::Place(UiKit::RectOf(ok), UiKit::Anchor::Bottom, {520.f, UiKit::Metrics::ButtonHeight}, {0.f, kButtonsBottom});
  engine::Image* check = UiKit::CreateImage(UiKit::RectOf(ok), "Icon", RewardArt::kCheck);
  check->preserveAspect = true;
  check->raycastTarget = false;
  UiKit::Place(check->rectTransform(), UiKit::Anchor::Center, {88.f, 88.f}, {0.f, UiKit::Metrics::ButtonLip / 2.f});
  engine::Button* no = UiKit::CreateButton(card.panel, "NoButton", LocalizationController::Localize("NO"),
                                           UiKit::ButtonStyle::Secondary, pair);
  engine::Button* yes = UiKit::CreateButton(card.panel, "YesButton", LocalizationController::Localize("YES"),
                                            UiKit::ButtonStyle::Primary, pair);
  UiKit::PlaceInRow(std::vector{UiKit::RectOf(no), UiKit::RectOf(yes)}, UiKit::Metrics::Gap, UiKit::Anchor::Bottom,
                    {0.f, kButtonsBottom});
  no->gameObject()->SetActive(false);
  yes->gameObject()->SetActive(false);

  controller.m_Title = card.title;
  controller.m_Text = message;
  controller.m_OkButton = ok;
  controller.m_YesButton = yes;
  controller.m_NoButton = no;
  controller.itemReceiveDisplay = display;
  controller.gotNewFriendText = friendText->gameObject();
  controller.moreItemsText = more;
  controller.okButtonText = UiKit::CaptionOf(ok)->gameObject();
  controller.okButtonIcon = check->gameObject();
  return parts;
}

namespace {

template <class C>
void BuildPlain(Zel::View::ScreenBuild<C>& s) {
  s.animated = BuildItemReceivedCard(s.controller, &s.root, false).panel;
}

void BuildUnbox(Zel::View::ScreenBuild<ItemReceivedUnboxController>& s) {
  ItemReceivedCard card = BuildItemReceivedCard(s.controller, &s.root, false);
  s.controller.m_OkButton->gameObject()->SetActive(false);
  engine::RectTransform* boxRect = UiKit::CreateRect(card.panel, "GiftBox");
  UiKit::PlaceFromTop(boxRect, kBodyTop, {kInner, kBodyHeight});
  auto* box = boxRect->gameObject()->AddComponent<GiftBoxOpen>();
  engine::Image* base = UiKit::CreateImage(boxRect, "Box", RewardArt::kGiftBox);
  base->preserveAspect = true;
  base->raycastTarget = false;
  UiKit::Place(base->rectTransform(), UiKit::Anchor::Bottom, {360.f, 300.f}, {0.f, 40.f});
  engine::Image* lid = UiKit::CreateImage(boxRect, "Lid", RewardArt::kGiftLid);
  lid->preserveAspect = true;
  lid->raycastTarget = false;
  UiKit::Place(lid->rectTransform(), UiKit::Anchor::Bottom, {400.f, 150.f}, {0.f, 300.f});
  engine::Ref<engine::GameObject> lidObject(lid->gameObject());
  engine::Ref<engine::GameObject> boxObject(boxRect->gameObject());
  box->onBoxOpen.push_back([lidObject] {
    if (engine::GameObject* object = lidObject.Get()) object->SetActive(false);
  });
  box->onItemAppear.push_back([boxObject] {
    // The box gives way to what was in it; its component stays to be asked.
    if (engine::GameObject* object = boxObject.Get())
      for (int i = 0; i < object->transform()->childCount(); ++i) object->transform()->GetChild(i)->gameObject()->SetActive(false);
  });
  s.animated = card.panel;
}

void BuildGacha(Zel::View::ScreenBuild<GachaItemReceivedController>& s) {
  ItemReceivedCard card = BuildItemReceivedCard(s.controller, &s.root, true);
  engine::RectTransform* group = UiKit::CreateRect(card.extraLine, "Candy");
  UiKit::Place(group, UiKit::Anchor::Center, {320.f, kLineHeight});
  engine::Image* icon = UiKit::CreateImage(group, "Icon", RewardArt::kCandy);
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  UiKit::Place(icon->rectTransform(), UiKit::Anchor::Left, {kLineHeight, kLineHeight});
  engine::Label* text = UiKit::CreateLabel(group, "Amount", "", UiKit::TextStyle::Button, UiKit::Colors::LavenderDeep);
  text->alignment = engine::TextAnchor::MiddleLeft;
  UiKit::Stretch(text->rectTransform(), {kLineHeight + 16.f, 0.f}, {0.f, 0.f});
  group->gameObject()->SetActive(false);
  s.controller.candyGroup = group->gameObject();
  s.controller.candyText = text;
  s.animated = card.panel;
}

}  // namespace

void RegisterItemReceivedScenes(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::ItemReceived, ItemReceivedController>(world, {}, BuildPlain<ItemReceivedController>);
  Zel::View::RegisterScreen<Scenes::ItemReceivedUnbox, ItemReceivedUnboxController>(world, {}, BuildUnbox);
  Zel::View::RegisterScreen<Scenes::GachaItemReceived, GachaItemReceivedController>(world, {}, BuildGacha);
}
