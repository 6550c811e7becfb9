#pragma once

#include <string>

// The category of a cosmetic item; the value is what the catalogue and saved records store,
// and equals the id of the category's row. 1..44 dress a doll, 50..55 furnish a room,
// 61..66 are the face decorations grouped under face_deco, 100 the currency items.
enum class CosmeticCategories : int {
  none = 0,
  skin = 1,
  brows = 2,
  eyes = 3,
  lip = 4,
  face_deco = 5,
  scarf = 6,
  hat = 7,
  hair_f = 10,
  hair_b = 11,
  tshirt = 20,
  pants = 21,
  skirt = 22,
  dress = 23,
  coat = 24,
  sock = 30,
  shoe = 31,
  wing = 40,
  purse = 41,
  pose = 42,
  emotion = 43,
  action = 44,
  background = 50,
  pet = 51,
  effect = 52,
  sticker = 53,
  furniture = 54,
  tree = 55,
  foreheadDeco = 61,
  eyesDeco = 62,
  cheeksDeco = 63,
  lipDeco = 64,
  noseDeco = 65,
  hairDeco = 66,
  currency = 100,
};

// How the player obtains an item.
enum class AcquireMethod : int {
  None = 0,  // not obtainable by itself; listed only once owned
  Free = 1,  // owned by every player without an entry in the saved state
  AdReward = 2,
  CollectionShop = 3,
  WishGacha = 4,
  DailyReward = 5,
  FriendTalk = 6,
  BuyWithIngameMoney = 7,
};

// How an item may be recoloured. The catalogue may hold values outside this list; they
// count as colourable.
enum class ColorMethod : int {
  NotSet = -1,
  NoCustomColor = 0,
  Multiply = 1,   // the tint multiplies the picture
  HSVChange = 2,  // the tint shifts hue, saturation and value
};

// The two currencies; the values are the ids of their catalogue items.
enum class CurrencyType : int {
  Money = 101,
  Candy = 102,
};

// How a collection is offered in the collection shop.
enum class PurchaseType : int {
  Unset = 0,  // not offered
  RewardAd = 1,
  InGameCurrency = 4,
};

// True when the number is one of the CosmeticCategories values.
bool IsKnownCategory(int value);
// The member's name as written ("eyesDeco"); the decimal number for a value outside the list.
std::string CategoryName(CosmeticCategories category);
