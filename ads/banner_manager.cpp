/*
 * Keeps one banner object per placement and drives its state as networks load, show, hide and
 * destroy it. A load is answered from the cached object when it can be; otherwise it walks the
 * placement's networks in priority order, and each answer is written to the object's state before
 * the caller hears it. Showing is a load followed by a show through the helper of the network that
 * loaded the object. Hiding and destroying change the state but leave the object cached, so its
 * last transform and network remain known. Nothing is hidden or destroyed until the core is
 * initialized.
 */
#include "ads/banner_manager.h"

#include <string>
#include <utility>

#include "ads/ad_objects.h"
#include "ads/ads_manager.h"
#include "ads/ads_network_helper.h"
#include "ads/network_fallback.h"
#include "ads/safe_invoke.h"
#include "engine/core/debug.h"

namespace Kestrova::AdsMediation {

namespace {

// Hiding must not turn these states into Closed: a banner that was never loaded or that failed
// keeps that result. For example, LoadFailed stays LoadFailed after a hide, while Showing becomes
// Closed.
bool KeepsStateOnHide(AdObjectState state) {
  return state == AdObjectState::None || state == AdObjectState::LoadFailed || state == AdObjectState::ShowFailed;
}

void CloseUnlessUnloaded(const std::shared_ptr<BannerAdObject>& object) {
  if (object && !KeepsStateOnHide(object->State())) object->SetState(AdObjectState::Closed);
}

}  // namespace

BannerManager::BannerManager(AdsManager* adsManager) : _adsManager(adsManager) {}
BannerManager::~BannerManager() = default;

// AD_NETWORK::None matches an object of whichever network; another value returns null unless the
// cached object belongs to that network.
std::shared_ptr<BannerAdObject> BannerManager::GetCachedBannerObject(AdPlacement::Type placement, AD_NETWORK network) const {
  auto it = _cachedBanners.find(placement);
  if (it == _cachedBanners.end() || !it->second) return nullptr;
  if (network != AD_NETWORK::None && it->second->AdNetwork != network) return nullptr;
  return it->second;
}

void BannerManager::SetCachedBannerObject(AdPlacement::Type placement, std::shared_ptr<BannerAdObject> object) {
  _cachedBanners[placement] = std::move(object);
}

void BannerManager::RequestBanner(AdPlacement::Type placement, std::optional<BannerTransform> transform, BannerLoadDelegate onAdLoaded) {
  LoadBanner(placement, std::move(transform), std::move(onAdLoaded), nullptr);
}

// The two callbacks differ in how often they run. perAttempt hears each network's answer, onEnded
// only the final result. If the first network fails and the second succeeds, perAttempt gets
// false, then true, and onEnded gets a single true.
void BannerManager::LoadBanner(AdPlacement::Type placement, std::optional<BannerTransform> transform,
                               BannerLoadDelegate perAttempt, BannerLoadDelegate onEnded) {
  auto answer = [&perAttempt, &onEnded](bool success, const std::shared_ptr<BannerAdObject>& object) {
    SafeInvoke(perAttempt, success, object);
    SafeInvoke(onEnded, success, object);
  };
  if (std::shared_ptr<BannerAdObject> cached = GetCachedBannerObject(placement)) {
    if (cached->CanShow() || cached->State() == AdObjectState::Showing) {
      answer(true, cached);
      return;
    }
    // A second load is refused while one is running, so two walks do not write to the same object.
    // The caller gets false at once, together with the loading object.
    if (cached->State() == AdObjectState::Loading) {
      engine::Debug::Log("Banner '" + placement.ToString() + "' is still loading.");
      answer(false, cached);
      return;
    }
  }
  if (_adsManager->DoNotShowAds(placement)) {
    answer(false, nullptr);
    return;
  }

  // The caller's transform wins, then the one the cached object last used, then the default.
  BannerTransform chosen = BannerTransform::defaultValue;
  if (transform) {
    chosen = *transform;
  } else if (std::shared_ptr<BannerAdObject> cached = GetCachedBannerObject(placement)) {
    chosen = cached->TransformData;
  }

  // Shared by the attempts and by the walk's finish, since both may report the end. The first call
  // to End wins and later ones are dropped.
  struct Load {
    bool ended = false;
    BannerLoadDelegate onEnded;
    void End(bool success, const std::shared_ptr<BannerAdObject>& object) {
      if (ended) return;
      ended = true;
      SafeInvoke(onEnded, success, object);
    }
  };
  auto load = std::make_shared<Load>();
  load->onEnded = std::move(onEnded);
  engine::Ref<AdsManager> core(_adsManager);
  auto walk = std::make_shared<NetworkFallback<bool>>();
  walk->order = _adsManager->GetAdsNetworkPriority(placement);
  walk->pollSeconds = 0.3f;
  walk->helperOf = [this](AD_NETWORK network) { return _adsManager->GetAdsNetworkHelper(network); };
  walk->start = [this, core, placement, chosen, perAttempt, load](IAdsNetworkHelper* helper, AD_NETWORK network,
                                                                   NetworkFallback<bool>::Reply reply) {
    // The object is recorded as loading before the helper is asked, so that a helper that
    // answers inside the call leaves it answered rather than stuck loading.
    std::shared_ptr<BannerAdObject> object = GetCachedBannerObject(placement);
    if (object) MarkLoading(placement, object, chosen, network);
    auto result = std::make_shared<std::optional<bool>>();
    helper->RequestBanner(
        placement, chosen, object,
        [core, placement, chosen, network, perAttempt, reply, result, load](bool success,
                                                                             const std::shared_ptr<BannerAdObject>& loaded) {
          // Only the helper's first answer counts. It is also kept in result, so the code after
          // the RequestBanner call can tell whether the answer came inside the call.
          if (result->has_value()) return;
          *result = success;
          std::shared_ptr<BannerAdObject> target = loaded;
          if (AdsManager* live = core.Get(); live != nullptr && live->Banners() != nullptr) {
            BannerManager* banners = live->Banners();
            target = banners->GetCachedBannerObject(placement);
            // The helper may answer with an object the cache does not hold. It is cached first,
            // because MarkLoading resets the state to Loading and the real result has to be set
            // after that.
            if (loaded && loaded != target) {
              banners->MarkLoading(placement, loaded, chosen, network);
              target = loaded;
            }
          }
          if (target) target->SetState(success ? AdObjectState::Ready : AdObjectState::LoadFailed);
          SafeInvoke(perAttempt, success, target);
          // Ending here, before the walk is told, hands onEnded the very object that loaded. It
          // also reaches onEnded when the core is gone, a case in which finish returns without
          // answering.
          if (success) load->End(true, target);
          reply(success);
        });
    if (object && object != GetCachedBannerObject(placement)) {
      // The helper made or replaced the object: cache the one it holds, keeping the answer
      // it may already have given.
      MarkLoading(placement, object, chosen, network);
      // MarkLoading has just overwritten the state, so an answer given inside the call is put
      // back. Without this the object would stay Loading and later requests would be refused.
      if (result->has_value()) object->SetState(**result ? AdObjectState::Ready : AdObjectState::LoadFailed);
    }
  };
  walk->endsWalk = [](const bool& ok) { return ok; };
  walk->finish = [this, core, placement, perAttempt, load](const std::optional<bool>& answer, IAdsNetworkHelper*) {
    // The core owns this manager, so the check must come before any use of the captured this.
    if (!core) return;
    std::shared_ptr<BannerAdObject> cached = GetCachedBannerObject(placement);
    // An empty answer means no attempt has reported a result to pass on, so perAttempt is told
    // here. After a success the End below does nothing, as the attempt has already ended the load.
    if (!answer) SafeInvoke(perAttempt, false, cached);
    load->End(answer.value_or(false), cached);
  };
  StartNetworkFallback(*_adsManager, walk);
}

// Overwrites whatever state the object had, so a result already known must be set again
// afterwards. The network recorded here is how show and hide later find the right helper.
void BannerManager::MarkLoading(AdPlacement::Type placement, const std::shared_ptr<BannerAdObject>& object,
                                const BannerTransform& transform, AD_NETWORK network) {
  object->TransformData = transform;
  object->SetState(AdObjectState::Loading);
  object->AdNetwork = network;
  SetCachedBannerObject(placement, object);
}

// A banner already showing answers true at once, and a new transform is not applied to it.
void BannerManager::ShowBanner(AdPlacement::Type placement, std::optional<BannerTransform> transform, BoolDelegate onAdLoaded) {
  if (std::shared_ptr<BannerAdObject> cached = GetCachedBannerObject(placement);
      cached && cached->State() == AdObjectState::Showing) {
    SafeInvoke(onAdLoaded, true);
    return;
  }
  // Asked here as well, because LoadBanner answers true for a cached banner that can show before
  // it reaches its own check.
  if (_adsManager->DoNotShowAds(placement)) {
    SafeInvoke(onAdLoaded, false);
    return;
  }
  engine::Ref<AdsManager> core(_adsManager);
  // Passed as onEnded, with no perAttempt, so one network's failure does not answer the caller
  // while others remain to be tried.
  LoadBanner(placement, transform, nullptr,
             [core, placement, transform, onAdLoaded](bool loaded, const std::shared_ptr<BannerAdObject>& object) {
               AdsManager* live = core.Get();
               if (!loaded || object == nullptr || live == nullptr) {
                 SafeInvoke(onAdLoaded, false);
                 return;
               }
               // Looked up by the object's own network, which need not be the first in the
               // priority order.
               IAdsNetworkHelper* helper = live->GetAdsNetworkHelper(object->AdNetwork);
               if (helper == nullptr) {
                 object->SetState(AdObjectState::ShowFailed);
                 SafeInvoke(onAdLoaded, false);
                 return;
               }
               const BannerTransform showWith = transform ? *transform : object->TransformData;
               std::shared_ptr<BannerAdObject> reference = object;
               auto answered = std::make_shared<bool>(false);
               helper->ShowBanner(placement, showWith, reference,
                                  [object, onAdLoaded, answered](bool success, const std::shared_ptr<BannerAdObject>&) {
                                    if (*answered) return;
                                    *answered = true;
                                    object->SetState(success ? AdObjectState::Showing : AdObjectState::ShowFailed);
                                    SafeInvoke(onAdLoaded, success);
                                  });
             });
}

void BannerManager::HideBanner() {
  if (!AdsManager::Initialized()) return;
  // The copy holds its own references, so each object stays alive through its turn even if a
  // helper call leads to its cache entry being replaced.
  auto banners = _cachedBanners;
  for (const auto& [placement, object] : banners) {
    if (!object) continue;
    if (IAdsNetworkHelper* helper = FindHelper(object->AdNetwork)) helper->HideBanner(placement);
    CloseUnlessUnloaded(object);
  }
}

void BannerManager::HideBanner(AdPlacement::Type placement) {
  if (!AdsManager::Initialized()) return;
  // Asks every live helper, not just the one whose network is recorded on the cached object.
  for (IAdsNetworkHelper* helper : _adsManager->LiveNetworkHelpers()) HideBanner(helper, placement);
}

void BannerManager::HideBanner(IAdsNetworkHelper* helper, AdPlacement::Type placement) {
  if (!AdsManager::Initialized() || helper == nullptr) return;
  helper->HideBanner(placement);
  CloseUnlessUnloaded(GetCachedBannerObject(placement));
}

void BannerManager::DestroyBanner() {
  if (!AdsManager::Initialized()) return;
  auto banners = _cachedBanners;
  for (const auto& [placement, object] : banners) {
    if (!object) continue;
    if (IAdsNetworkHelper* helper = FindHelper(object->AdNetwork)) helper->DestroyBanner(placement);
    // The entry stays in the cache with its TransformData, which a later request without a
    // transform picks up again.
    object->SetState(AdObjectState::None);
  }
}

void BannerManager::DestroyBanner(AdPlacement::Type placement) {
  if (!AdsManager::Initialized()) return;
  for (IAdsNetworkHelper* helper : _adsManager->LiveNetworkHelpers()) DestroyBanner(helper, placement);
}

void BannerManager::DestroyBanner(IAdsNetworkHelper* helper, AdPlacement::Type placement) {
  if (!AdsManager::Initialized() || helper == nullptr) return;
  helper->DestroyBanner(placement);
  if (std::shared_ptr<BannerAdObject> object = GetCachedBannerObject(placement)) object->SetState(AdObjectState::None);
}

IAdsNetworkHelper* BannerManager::FindHelper(AD_NETWORK network) const {
  if (network == AD_NETWORK::None) return nullptr;
  return _adsManager->GetAdsNetworkHelper(network);
}

// If several banners are showing, the first in the cache's order is returned.
// CurrentShowingBannerTransform searches in the same order, so both describe the same banner while
// the cache is unchanged.
std::optional<AdPlacement::Type> BannerManager::CurrentShowingBanner() const {
  for (const auto& [placement, object] : _cachedBanners)
    if (object && object->State() == AdObjectState::Showing) return placement;
  return std::nullopt;
}

std::optional<BannerTransform> BannerManager::CurrentShowingBannerTransform() const {
  for (const auto& [placement, object] : _cachedBanners)
    if (object && object->State() == AdObjectState::Showing) return object->TransformData;
  return std::nullopt;
}

}  // namespace Kestrova::AdsMediation
