/*
 * Gives each reward outcome a fixed text and defines the one shared default banner transform.
 */
#include "ads/ad_placement.h"

const char* RewardResultTypeName(RewardResult::Type type) {
  switch (type) {
    case RewardResult::Type::LoadFailed: return "LoadFailed";
    case RewardResult::Type::Finished: return "Finished";
    case RewardResult::Type::Canceled: return "Canceled";
    case RewardResult::Type::Loading: return "Loading";
    case RewardResult::Type::Loaded: return "Loaded";
  }
  // Reached only by a value outside the enumeration, such as a cast 9.
  return "Unknown";
}

namespace Kestrova::AdsMediation {

const BannerTransform BannerTransform::defaultValue;

}  // namespace Kestrova::AdsMediation
