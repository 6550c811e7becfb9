/*
 * Adds the ads core's template first, then the AdMob side.
 */
#include "ads/register_ads.h"

#include "ads/admob/register_admob.h"
#include "ads/register_ads_core.h"

void RegisterAds(engine::World& world) {
  RegisterAdsCore(world);
  RegisterAdMob(world);
}
