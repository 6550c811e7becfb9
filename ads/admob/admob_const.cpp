/*
 * Looks up the AdMob identifiers through CustomMediation on each call and keeps no copy, using one
 * representative placement for each kind of ad.
 */
#include "ads/admob/admob_const.h"

#include "ads/ad_placement.h"
#include "ads/custom_mediation.h"

namespace Kestrova::AdMob {

using AdsMediation::CustomMediation;

std::string AdMobConst::ADMOB_APP_ID() { return CustomMediation::GetAdmobAppID(); }
std::string AdMobConst::BANNER_ID() { return CustomMediation::GetAdmobID(AdPlacement::Gameplay_Banner); }
std::string AdMobConst::REWARD_ID() { return CustomMediation::GetAdmobID(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded); }
// This and the hint identifier below resolve to REWARD_ID(), so all three follow the setting of
// one placement.
std::string AdMobConst::REWARD_SKIP_ID() { return REWARD_ID(); }
std::string AdMobConst::REWARD_GET_MORE_HINT_ID() { return REWARD_ID(); }
std::string AdMobConst::INTERSTITIAL() { return CustomMediation::GetAdmobID(AdPlacement::BackShowroom_Interstitial); }
std::string AdMobConst::INTERSTITIAL_SPLASH() { return CustomMediation::GetAdmobID(AdPlacement::Inter_Splash); }
std::string AdMobConst::APP_OPEN_AD() { return std::string(); }

}  // namespace Kestrova::AdMob
