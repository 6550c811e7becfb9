#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/mobile_ads.h"

// A spot of the game where an ad shows. Every integer is a placement; the named ones are
// the game's, and the four keys above 1000 name the shared caches of each kind.
struct AdPlacement {
  struct Type {
    int32_t _Value = 0;

    constexpr Type() = default;
    constexpr Type(int value) : _Value(value) {}  // NOLINT: converts implicitly, as the game expects
    constexpr operator int() const { return _Value; }
    constexpr bool operator==(const Type&) const = default;
    constexpr auto operator<=>(const Type&) const = default;
    std::string ToString() const { return std::to_string(_Value); }
  };

  static constexpr int Gameplay_Banner = 1;
  static constexpr int BackShowroom_Interstitial = 2;
  static constexpr int DressroomBG_ClickSave_Interstitial = 3;
  static constexpr int Inter_Splash = 4;
  static constexpr int Dressroom_Nopose_Unlockitem_Rewarded = 5;
  static constexpr int Roommaker_Nopose_Unlockitem_Rewarded = 6;
  static constexpr int Studio_Nopose_Unlockitem_Rewarded = 7;
  static constexpr int Gacha_Freecoin_Rewarded = 8;
  static constexpr int Pose_Unlockitem_Rewarded = 9;
  static constexpr int GameResume_AppOpenAD = 10;
  static constexpr int Wish_Rewarded = 11;
  static constexpr int Dressroom_Roomaker_Random_Reward = 12;
  static constexpr int Gacha_Interstitial = 13;
  static constexpr int Splash_AppOpenAd = 14;
  static constexpr int Minigame_Interstitial = 15;
  static constexpr int Minigame_moretime_Rewarded = 16;
  static constexpr int Dressroom_Shop_Interstitial = 17;
  static constexpr int Gameplay_BannerCollapsible = 18;
  static constexpr int Banner = 1001;
  static constexpr int Interstitial = 1002;
  static constexpr int Reward = 1003;
  static constexpr int App_Open_Ad = 1005;
};

template <>
struct std::hash<AdPlacement::Type> {
  size_t operator()(const AdPlacement::Type& t) const noexcept { return std::hash<int32_t>()(t._Value); }
};

// The outcome of a rewarded request. Grant a reward only when IsFinished().
struct RewardResult {
  enum class Type { LoadFailed = 0, Finished = 1, Canceled = 2, Loading = 3, Loaded = 4 };

  Type type = Type::LoadFailed;
  std::optional<std::string> message;  // may be empty or absent

  RewardResult() = default;
  RewardResult(Type type, std::optional<std::string> message) : type(type), message(std::move(message)) {}

  bool IsFinished() const { return type == Type::Finished; }
  // The message, empty when absent.
  std::string Message() const { return message.value_or(std::string()); }
};

const char* RewardResultTypeName(RewardResult::Type type);  // "LoadFailed", "Finished", ...

using RewardDelegate = std::function<void(RewardResult result)>;

namespace Kestrova::AdsMediation {

class BannerAdObject;

// Interstitial load and close, app-open load and close, the network helper's simple banner
// show. Multicast in spirit: an empty function means nobody is told.
using InterstitialDelegate = std::function<void(bool isSuccess)>;
using BoolDelegate = std::function<void(bool reward)>;
// A banner load or show between the core and a network helper. The object is the core's
// cached banner object (null on a request refused before any object existed).
using BannerLoadDelegate = std::function<void(bool isSuccess, const std::shared_ptr<BannerAdObject>& loadedAdObject)>;

// What a screen passes to request and show an interstitial.
struct AdRequestOption {
  InterstitialDelegate onAdLoaded;
  InterstitialDelegate onAdClosed;
  bool showLoading = false;

  AdRequestOption() = default;
  AdRequestOption(InterstitialDelegate onAdLoaded, InterstitialDelegate onAdClosed, bool showLoading)
      : onAdLoaded(std::move(onAdLoaded)), onAdClosed(std::move(onAdClosed)), showLoading(showLoading) {}
};

// The numbers 0 to 6 are the SDK's banner positions; Unset shows at the bottom.
enum class AdPosition { Unset = -1, Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// Where and how a banner shows. No size means the full-width anchored adaptive banner for
// the current orientation.
struct BannerTransform {
  AdPosition adPosition = AdPosition::Bottom;
  std::optional<mobile_ads::AdSize> adSizeData;
  bool Collapsible = false;

  BannerTransform() = default;
  explicit BannerTransform(AdPosition position) : adPosition(position) {}

  // Bottom, not collapsible, no size: used when a caller passes no transform and none is
  // known from before.
  static const BannerTransform defaultValue;
};

}  // namespace Kestrova::AdsMediation
