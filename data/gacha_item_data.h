#pragma once

// One prize of the wish machine: a catalogue row of the table "GachaItemData".
class GachaItemData {
 public:
  enum class Rarity : int { Common = 0, Rare = 1 };

  int id = 0;
  int item_id = 0;  // the prize's CosmeticItemData id (101 = coins)
  float probability_weight = 0.f;
  Rarity rarity = Rarity::Common;
  int show_priority = 0;
};
