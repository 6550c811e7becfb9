#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/popup/popup_controller.h"
#include "app/popup/popup_data.h"
#include "app/view/screen.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "progression/rewards/item_stack.h"

namespace engine {
class GameObject;
class Image;
class Label;
class RectTransform;
class World;
}  // namespace engine

// What a caller opens an item-received popup with: the popup's texts and buttons, the bundle
// to show and whether it announces a new friend. The caller grants the reward itself, before
// opening or in the OK callback: these popups only display (the buy popup excepted).
struct ItemReceivedSceneData {
  ItemReceivedSceneData() = default;
  // A bundle of exactly one stack; the caller sets popupData.
  ItemReceivedSceneData(CosmeticItemData item, int amount)
      : itemReceiveData(std::vector<ItemStack>{ItemStack(std::move(item), amount)}) {}

  PopupData popupData;
  ItemReceiveData itemReceiveData;
  bool isMakeFriend = false;
};

// The body of the popups: a preview of one worn item, or a grid of up to six item cells with
// coins in their own cell.
class ItemReceiveDisplay : public engine::Behaviour {
 public:
  using Data = ItemReceiveData;

  engine::Ref<engine::RectTransform> itemGrid;        // parent of the item cells
  engine::Ref<engine::GameObject> moneyThumbnail;     // the coin cell, hidden until used
  engine::Ref<engine::Label> moneyAmountText;
  engine::Ref<engine::GameObject> characterCosmeticControl;  // the preview of a worn item
  engine::Ref<engine::Image> previewItem;

  // Lays the bundle out; a bundle without a list leaves the body empty.
  void Setup(const Data& data);
  const Data& data() const { return m_Data; }
  // The cells made by the last Setup, in order.
  const std::vector<engine::Ref<engine::GameObject>>& cells() const { return m_Cells; }

 private:
  Data m_Data;
  std::vector<engine::Ref<engine::GameObject>> m_Cells;
};

// What the popups of the family share: the body, the optional texts, the OK button's two
// looks, and the set-up from the scene data. Each scene's controller is ItemReceivedScreen<S>.
class ItemReceivedPopupBase : public PopupController {
 public:
  using SceneData = ItemReceivedSceneData;
  static constexpr int kMaxShownItems = ItemReceiveLayout::kMaxShown;

  engine::Ref<ItemReceiveDisplay> itemReceiveDisplay;
  engine::Ref<engine::GameObject> gotNewFriendText;  // optional
  engine::Ref<engine::Label> moreItemsText;          // optional
  engine::Ref<engine::GameObject> okButtonText;      // the caption on the OK button
  engine::Ref<engine::GameObject> okButtonIcon;      // the mark shown instead of an empty caption
  // A development aid: opened without data, the popup shows 100 debug coins.
  bool debugGive = false;
  std::optional<SceneData> sceneData;

  void OnOpen() override;

 protected:
  // Runs the set-up for `data` (null: none of the right type).
  void SetupFrom(const SceneData* data);
};

template <class S>
class ItemReceivedScreen : public Zel::View::Screen<S, ItemReceivedPopupBase> {};

// "ItemReceived": coins, items, gifts and prizes.
class ItemReceivedController : public ItemReceivedScreen<Scenes::ItemReceived> {
 public:
  static constexpr const char* ITEMRECEIVED_SCENE_NAME = Scenes::ItemReceived::name;
};

// "ItemReceivedUnbox": the bundle comes out of a gift box, which shows the buttons once it
// has opened.
class ItemReceivedUnboxController : public ItemReceivedScreen<Scenes::ItemReceivedUnbox> {
 public:
  static constexpr const char* ITEMRECEIVEDUNBOX_SCENE_NAME = Scenes::ItemReceivedUnbox::name;
  void OnOpen() override;
};

// "GachaItemReceived": a roll's result with its candy; its rules come with the gacha.
class GachaItemReceivedController : public ItemReceivedScreen<Scenes::GachaItemReceived> {
 public:
  static constexpr const char* GACHAITEMRECEIVED_SCENE_NAME = Scenes::GachaItemReceived::name;
  engine::Ref<engine::Label> candyText;
  engine::Ref<engine::GameObject> candyGroup;
  void OnOpen() override;
};

// The gift box of "ItemReceivedUnbox": its lid comes off, then the items appear and the
// buttons show. The two steps are events a timeline raises.
class GiftBoxOpen : public engine::Behaviour {
 public:
  static constexpr float kOpenAt = 0.6f;    // seconds of real time after the popup shows
  static constexpr float kAppearAt = 1.0f;

  std::vector<std::function<void()>> onBoxOpen;
  std::vector<std::function<void()>> onItemAppear;

  void OnBoxOpen();
  void OnItemAppear();
  // Plays the box: lid off at kOpenAt, items at kAppearAt.
  void Play();
  bool opened() const { return m_Opened; }
  bool appeared() const { return m_Appeared; }

 private:
  engine::Routine Run();
  bool m_Opened = false;
  bool m_Appeared = false;
};

// Registers the four popup scenes of the family (the buy popup's controller is its own).
void RegisterItemReceivedScenes(engine::World& world);

// The card every popup of the family shares, built under `root` and wired into `controller`:
// title, message, the body, the more-items and new-friend lines and the buttons. With
// `extraLine` it leaves a line above the buttons for the scene's own (the price, the candy).
struct ItemReceivedCard {
  engine::RectTransform* panel = nullptr;
  engine::RectTransform* extraLine = nullptr;
};
ItemReceivedCard BuildItemReceivedCard(ItemReceivedPopupBase& controller, engine::RectTransform* root, bool extraLine);
