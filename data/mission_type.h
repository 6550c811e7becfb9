#pragma once

// The missions and achievements the player's progress counts towards. The mission store
// owns their meaning; the saved state only reports progress on some of them.
enum class MissionType : int {
  NotSet = 0,
  Create_1_Doll = 1,
  Unlock_10_Items = 2,
  Watch_1_Ads = 3,
  Unlock_50_Items = 4,
  Create_1_Background = 5,
  Unlock_100_Items = 6,
  Unlock_1_Item = 7,
  Unlock_1_Background = 9,
  Follow_Fanpage = 10,
  Get_Free_Coin = 11,
  Follow_Discord = 12,
  Own_5000_Coins = 14,
  Own_10000_Coins = 16,
  Own_3_NPC = 18,
};
