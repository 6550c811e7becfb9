#pragma once

// Pictures of the package the reward screens share.
namespace RewardArt {
inline constexpr const char* kCoin = "UI/Rewards/coin";
inline constexpr const char* kCandy = "UI/Rewards/candy";
inline constexpr const char* kCoinStack = "UI/Rewards/coin_stack";
inline constexpr const char* kGiftBox = "UI/Rewards/gift_box";
inline constexpr const char* kGiftLid = "UI/Rewards/gift_lid";
inline constexpr const char* kRays = "UI/Rewards/rays";
inline constexpr const char* kAdBadge = "UI/Rewards/ad_badge";
inline constexpr const char* kCell = "UI/Rewards/item_cell";
inline constexpr const char* kCounter = "UI/Rewards/counter";
inline constexpr const char* kCheck = "UI/Rewards/check";
}  // namespace RewardArt
