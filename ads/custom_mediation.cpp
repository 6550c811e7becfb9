/*
 * Answers which kind of ad a placement is, which ad unit id serves it and which ad network is in
 * use. Kinds come from fixed lists, while an id is found by going from the placement to its ad
 * unit group and from there to a slot in the account settings. The settings, the network list and
 * the current network share one state per world; each is filled on first request and then kept, so
 * a failed read is not tried again. The current network can be overridden until CheckAdNetwork
 * takes it from the list once more.
 */
#include "ads/custom_mediation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/world_local.h"
#include "platform/service_config.h"

namespace Kestrova::AdsMediation {

namespace {

constexpr const char* kAccountFile = "ads.json";
constexpr const char* kNetworkSettingResource = "AdNetworkSetting";

// These lists answer only the questions about a placement's kind. The ad unit comes separately
// from GroupOf, so adding a placement here gives it a kind but no ad unit.
constexpr std::array<int, 1> kBannerPlacements = {AdPlacement::Gameplay_Banner};
constexpr std::array<int, 8> kRewardedPlacements = {
    AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, AdPlacement::Roommaker_Nopose_Unlockitem_Rewarded,
    AdPlacement::Studio_Nopose_Unlockitem_Rewarded,    AdPlacement::Gacha_Freecoin_Rewarded,
    AdPlacement::Pose_Unlockitem_Rewarded,             AdPlacement::Wish_Rewarded,
    AdPlacement::Dressroom_Roomaker_Random_Reward,     AdPlacement::Minigame_moretime_Rewarded};
// Inter_Splash counts as an interstitial here, although GroupOf gives it an ad unit group of its
// own.
constexpr std::array<int, 6> kInterstitialPlacements = {
    AdPlacement::BackShowroom_Interstitial, AdPlacement::Inter_Splash,          AdPlacement::DressroomBG_ClickSave_Interstitial,
    AdPlacement::Gacha_Interstitial,        AdPlacement::Minigame_Interstitial, AdPlacement::Dressroom_Shop_Interstitial};
constexpr std::array<int, 2> kAppOpenPlacements = {AdPlacement::GameResume_AppOpenAD, AdPlacement::Splash_AppOpenAd};

template <size_t N>
bool Contains(const std::array<int, N>& list, AdPlacement::Type placement) {
  return std::find(list.begin(), list.end(), static_cast<int>(placement)) != list.end();
}

// The ad unit groups, by their member names in the account settings.
enum class AdUnitGroup { SplashInterstitial, Banner, CollapsibleBanner, Interstitial, Rewarded, AppOpen, Count };
// Indexed by AdUnitGroup, so the order must follow the enum. A group added there without a name
// here would still compile and leave a null pointer in the last slot.
constexpr std::array<const char*, static_cast<size_t>(AdUnitGroup::Count)> kGroupMembers = {
    "splashInterstitial", "banner", "collapsibleBanner", "interstitial", "rewarded", "appOpen"};

// Placements of one group share an ad unit: Gacha_Interstitial and Minigame_Interstitial both give
// Interstitial, slot 3, which is read from "interstitial".
std::optional<AdUnitGroup> GroupOf(AdPlacement::Type placement) {
  switch (static_cast<int>(placement)) {
    case AdPlacement::Inter_Splash: return AdUnitGroup::SplashInterstitial;
    case AdPlacement::Gameplay_Banner: return AdUnitGroup::Banner;
    case AdPlacement::Gameplay_BannerCollapsible: return AdUnitGroup::CollapsibleBanner;
    case AdPlacement::BackShowroom_Interstitial:
    case AdPlacement::DressroomBG_ClickSave_Interstitial:
    case AdPlacement::Gacha_Interstitial:
    case AdPlacement::Minigame_Interstitial:
    case AdPlacement::Dressroom_Shop_Interstitial: return AdUnitGroup::Interstitial;
    case AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded:
    case AdPlacement::Roommaker_Nopose_Unlockitem_Rewarded:
    case AdPlacement::Studio_Nopose_Unlockitem_Rewarded:
    case AdPlacement::Gacha_Freecoin_Rewarded:
    case AdPlacement::Pose_Unlockitem_Rewarded:
    case AdPlacement::Dressroom_Roomaker_Random_Reward:
    case AdPlacement::Minigame_moretime_Rewarded: return AdUnitGroup::Rewarded;
    case AdPlacement::GameResume_AppOpenAD:
    case AdPlacement::Splash_AppOpenAd: return AdUnitGroup::AppOpen;
    default: return std::nullopt;
  }
}

struct AccountSettings {
  std::string appId;
  // One id per group, at the group's enum value; empty when the settings did not supply it.
  std::array<std::string, static_cast<size_t>(AdUnitGroup::Count)> adUnits;
  std::string interstitialKeyword;
};

// An unset member has not been asked for yet. A set one may still hold empty ids or an empty list,
// left by a failed read.
struct MediationState {
  std::optional<AccountSettings> account;
  std::optional<AdNetworkSetting> networkSetting;
  // Holds either the setting's network or the one passed to SetCurrentAdNetwork; nothing records
  // which of the two it is.
  std::optional<AD_NETWORK> currentAdNetwork;
};

engine::WorldLocal<MediationState> g_state;

// Returns settings in every case and leaves empty what could not be read: everything for a missing
// or bad file, only the ad unit ids when the adUnits object is absent.
AccountSettings ReadAccountSettings() {
  AccountSettings settings;
  const ServiceConfig config = ServiceConfig::Read(kAccountFile);
  if (config.status() == ServiceConfig::Status::Missing) {
    engine::Debug::LogError(std::string("Admob: the account settings ") + kAccountFile +
                            " are missing from the services folder; every ad unit id is empty");
    return settings;
  }
  // A bad file was reported by the reader; its ids stay empty.
  if (!config.ok()) return settings;
  // Read before adUnits is looked up, so the application id and keyword survive a file without
  // that object.
  settings.appId = config.Text("appId", "");
  settings.interstitialKeyword = config.Text("interstitialKeyword", "");
  const nlohmann::ordered_json* units = config.Object("adUnits");
  if (units == nullptr) {
    engine::Debug::LogError(std::string("Admob: ") + kAccountFile + " has no adUnits object; every ad unit id is empty");
    return settings;
  }
  for (size_t group = 0; group < kGroupMembers.size(); ++group) {
    settings.adUnits[group] = config.Text(*units, kGroupMembers[group], "");
    // A missing unit costs only its own group; the loop goes on to the others.
    if (settings.adUnits[group].empty())
      engine::Debug::LogWarning(std::string("Admob: ") + kAccountFile + " gives no ad unit for " + kGroupMembers[group]);
  }
  return settings;
}

const AccountSettings& Account() {
  MediationState& state = g_state.Get();
  if (!state.account) state.account = ReadAccountSettings();
  return *state.account;
}

// Accepts a network as its enum number or as the exact text of AdNetworkName. None is in the
// table, so it counts as a valid entry. Other JSON values, such as 2.5 or true, give no network.
std::optional<AD_NETWORK> NetworkFromJson(const nlohmann::json& value) {
  static constexpr std::array<AD_NETWORK, 6> kAll = {AD_NETWORK::None,        AD_NETWORK::EngineAds,  AD_NETWORK::FAN,
                                                     AD_NETWORK::GoogleAdmob, AD_NETWORK::IronSource, AD_NETWORK::AppLovinMAX};
  if (value.is_number_integer()) {
    const int64_t number = value.get<int64_t>();
    // The number is compared with the known values and not simply cast, so an integer without an
    // enumerator cannot become an AD_NETWORK.
    for (AD_NETWORK network : kAll)
      if (static_cast<int64_t>(network) == number) return network;
    return std::nullopt;
  }
  if (value.is_string()) {
    const std::string& name = value.get_ref<const std::string&>();
    for (AD_NETWORK network : kAll)
      if (name == AdNetworkName(network)) return network;
  }
  return std::nullopt;
}

// Keeps the valid entries in file order, which matters because the first one becomes the default
// network: if the first of three entries is unknown, the second moves to the front.
AdNetworkSetting LoadNetworkSetting() {
  AdNetworkSetting setting;
  std::shared_ptr<engine::TextAsset> asset = engine::Resources::Load<engine::TextAsset>(kNetworkSettingResource);
  if (!asset) {
    engine::Debug::LogError(std::string("AdNetworkSetting: the asset ") + kNetworkSettingResource +
                            " is missing; GoogleAdmob is used");
    return setting;
  }
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so ends in the error below.
  const nlohmann::json json = nlohmann::json::parse(asset->text(), nullptr, false);
  const auto list = json.is_object() ? json.find("adNetworks") : json.end();
  if (!json.is_object() || list == json.end() || !list->is_array()) {
    engine::Debug::LogError(std::string("AdNetworkSetting: the asset ") + kNetworkSettingResource +
                            " is not an object with an adNetworks list; GoogleAdmob is used");
    return setting;
  }
  for (const nlohmann::json& entry : *list) {
    if (std::optional<AD_NETWORK> network = NetworkFromJson(entry))
      setting.adNetworks.push_back(*network);
    else
      engine::Debug::LogWarning("AdNetworkSetting: " + entry.dump() + " names no ad network; it is skipped");
  }
  if (setting.adNetworks.empty())
    engine::Debug::LogError(std::string("AdNetworkSetting: the asset ") + kNetworkSettingResource +
                            " lists no ad network; GoogleAdmob is used");
  return setting;
}

AD_NETWORK NetworkFromSetting() {
  // The loader has reported an asset without networks; this game has one network anyway.
  const std::vector<AD_NETWORK>& networks = AdNetworkSetting::Instance().AdNetworks();
  return networks.empty() ? AD_NETWORK::GoogleAdmob : networks.front();
}

}  // namespace

bool CustomMediation::IsBannerPlacement(AdPlacement::Type placement) { return Contains(kBannerPlacements, placement); }
bool CustomMediation::IsInterstitialPlacement(AdPlacement::Type placement) {
  return Contains(kInterstitialPlacements, placement);
}
bool CustomMediation::IsRewardedPlacement(AdPlacement::Type placement) { return Contains(kRewardedPlacements, placement); }
bool CustomMediation::IsRewardedInterstitialPlacement(AdPlacement::Type) { return false; }
bool CustomMediation::IsAppOpenPlacement(AdPlacement::Type placement) { return Contains(kAppOpenPlacements, placement); }

// The group is checked first, so a placement without one does not cause the settings to be read.
// Empty text can also mean that the settings lack the id, which was logged when they were read.
std::string CustomMediation::GetAdmobID(AdPlacement::Type placement) {
  const std::optional<AdUnitGroup> group = GroupOf(placement);
  if (!group) {
    engine::Debug::LogError("Admob: Placement " + placement.ToString() + "'s ID is not provided.");
    return std::string();
  }
  return Account().adUnits[static_cast<size_t>(*group)];
}

std::string CustomMediation::GetAdmobAppID() { return Account().appId; }

std::string CustomMediation::GetInterstitialKeyword() { return Account().interstitialKeyword; }

// A network set beforehand is returned as it is, without loading the asset.
AD_NETWORK CustomMediation::CurrentAdNetwork() {
  MediationState& state = g_state.Get();
  if (!state.currentAdNetwork) state.currentAdNetwork = NetworkFromSetting();
  return *state.currentAdNetwork;
}

void CustomMediation::SetCurrentAdNetwork(AD_NETWORK network) { g_state.Get().currentAdNetwork = network; }

// Discards an override but uses the list already in memory; the asset is not loaded again.
void CustomMediation::CheckAdNetwork() { g_state.Get().currentAdNetwork = NetworkFromSetting(); }

const AdNetworkSetting& AdNetworkSetting::Instance() {
  MediationState& state = g_state.Get();
  if (!state.networkSetting) state.networkSetting = LoadNetworkSetting();
  return *state.networkSetting;
}

}  // namespace Kestrova::AdsMediation
