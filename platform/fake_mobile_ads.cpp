/*
 * Puts a scriptable ad SDK in front of a SimulatedAdNetwork. Public calls are passed on to the
 * network, which asks this object, through its private AdNetworkPolicy base, how loads and shows
 * turn out. Those answers come from queued scripts first, then from the default fields and the
 * seeded generator. The clock is moved by a frame hook that follows the world, or by Advance.
 * Because the network is given a reference to this object, the destructor shuts it down while the
 * scripts and fields still exist.
 */
#include "platform/fake_mobile_ads.h"

#include <algorithm>

#include "engine/core/world.h"
#include "platform/ad_panels.h"

namespace mobile_ads {

namespace {

constexpr uint64_t kDefaultSeed = 0x9e3779b97f4a7c15ULL;

// Gives nullopt both for a key that was never scripted and for a script that is used up, so the
// caller moves on to its next source. A used-up script stays in the map as an empty vector, and
// later outcomes are appended to it.
template <class Key, class Value>
std::optional<Value> TakeFront(std::map<Key, std::vector<Value>>& scripts, const Key& key) {
  auto it = scripts.find(key);
  if (it == scripts.end() || it->second.empty()) return std::nullopt;
  Value value = std::move(it->second.front());
  it->second.erase(it->second.begin());
  return value;
}

}  // namespace

FakeMobileAds::FakeMobileAds() : m_rng(kDefaultSeed) {
  // The cast has to be made here: AdNetworkPolicy is a private base, so make_shared could not do
  // the conversion itself.
  m_network = std::make_shared<SimulatedAdNetwork>(static_cast<AdNetworkPolicy&>(*this), true);
  // Without a current world no hook is added, m_frameHook stays 0 and the clock moves only through
  // Advance.
  if (engine::World* world = engine::World::Current()) {
    m_worldSerial = world->serial();
    m_frameHook = world->AddFrameHook(engine::FramePhase::Input, [this] {
      if (!followWorldClock) return;
      engine::World* current = engine::World::Current();
      if (current != nullptr) m_network->AdvanceTo(current->RealTimeSinceStartup());
    });
  }
}

FakeMobileAds::~FakeMobileAds() {
  engine::World* world = engine::World::Current();
  // The hook captures this, so it must not outlive the object. The serial is compared because
  // another world may have become current since, and there the same hook number could belong to
  // someone else.
  if (m_frameHook != 0 && world != nullptr && world->serial() == m_worldSerial) world->RemoveFrameHook(m_frameHook);
  // Shut down before any member goes, since the network's questions to the policy read the script
  // maps and default fields.
  m_network->Shutdown();
  m_panels.reset();
}

void FakeMobileAds::Initialize(std::function<void(InitializationStatus)> done) { m_network->Initialize(std::move(done)); }

void FakeMobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  m_network->SetRequestConfiguration(configuration);
}

RequestConfiguration FakeMobileAds::GetRequestConfiguration() const { return m_network->GetRequestConfiguration(); }

void FakeMobileAds::OpenAdInspector(std::function<void(std::optional<AdInspectorError>)> closed) {
  m_network->OpenAdInspector(std::move(closed));
}

std::shared_ptr<BannerView> FakeMobileAds::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                            BannerPosition position) {
  return m_network->CreateBannerView(adUnitId, size, position);
}

void FakeMobileAds::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                       LoadCompletion<InterstitialAd> done) {
  m_network->LoadInterstitialAd(adUnitId, request, std::move(done));
}

void FakeMobileAds::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                   LoadCompletion<RewardedAd> done) {
  m_network->LoadRewardedAd(adUnitId, request, std::move(done));
}

void FakeMobileAds::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                               LoadCompletion<RewardedInterstitialAd> done) {
  m_network->LoadRewardedInterstitialAd(adUnitId, request, std::move(done));
}

void FakeMobileAds::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                                  const AdRequest& request, LoadCompletion<AppOpenAd> done) {
  m_network->LoadAppOpenAd(adUnitId, orientation, request, std::move(done));
}

// Appends to what is still queued, so repeated calls extend the script instead of replacing it.
// Outcomes for an ad unit are used up before those for its format.
void FakeMobileAds::ScriptLoads(const std::string& adUnitId, std::vector<LoadOutcome> outcomes) {
  auto& script = m_unitLoads[adUnitId];
  script.insert(script.end(), outcomes.begin(), outcomes.end());
}

void FakeMobileAds::ScriptLoads(AdFormat format, std::vector<LoadOutcome> outcomes) {
  auto& script = m_formatLoads[format];
  script.insert(script.end(), outcomes.begin(), outcomes.end());
}

void FakeMobileAds::ScriptShows(const std::string& adUnitId, std::vector<ShowScript> shows) {
  auto& script = m_unitShows[adUnitId];
  script.insert(script.end(), shows.begin(), shows.end());
}

void FakeMobileAds::ScriptShows(AdFormat format, std::vector<ShowScript> shows) {
  auto& script = m_formatShows[format];
  script.insert(script.end(), shows.begin(), shows.end());
}

// SplitMix64: small, fast and the same on every platform.
double FakeMobileAds::NextUnit() {
  // The state moves on by a fixed step and the lines below only mix a copy of it. The unsigned
  // overflow is well defined and intended.
  uint64_t z = (m_rng += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result runs
  // from 0 up to, but not including, 1.
  return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 53);
}

// Affects only later draws; queued scripts stay as they are.
void FakeMobileAds::Seed(uint64_t seed) { m_rng = seed; }

LoadOutcome FakeMobileAds::NextLoad(AdFormat format, const std::string& adUnitId) {
  if (auto outcome = TakeFront(m_unitLoads, adUnitId)) return *outcome;
  if (auto outcome = TakeFront(m_formatLoads, format)) return *outcome;
  // As a draw is below 1 and at least 0, a rate of 1.0 fills every such load and 0.0 fills none.
  // Scripted loads return earlier without a draw, so they do not shift the fills that follow.
  const bool fill = NextUnit() < defaultFillRate;
  return fill ? LoadOutcome::Filled(defaultLatencySeconds) : LoadOutcome::NoFill(defaultLatencySeconds);
}

ShowScript FakeMobileAds::NextShow(AdFormat format, const std::string& adUnitId) {
  if (auto show = TakeFront(m_unitShows, adUnitId)) return *show;
  if (auto show = TakeFront(m_formatShows, format)) return *show;
  return defaultShow;
}

void FakeMobileAds::SetOnline(bool online) { m_network->SetOnline(online); }

// A negative amount counts as 0, so the clock cannot be turned back.
void FakeMobileAds::Advance(double seconds) { m_network->AdvanceTo(m_network->Now() + std::max(0.0, seconds)); }

double FakeMobileAds::Now() const { return m_network->Now(); }

const std::vector<FakeMobileAds::LoadRecord>& FakeMobileAds::loads() const {
  // The copy lives in a member so that a reference can be returned from a const method. The next
  // call overwrites it, so iterators or element references from an earlier call must not be kept.
  m_loadsView = m_network->loads();
  return m_loadsView;
}

int FakeMobileAds::LoadCount(AdFormat format) const {
  const std::vector<LoadRecord> all = m_network->loads();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [format](const LoadRecord& r) { return r.format == format; }));
}

std::vector<std::shared_ptr<BannerView>> FakeMobileAds::bannerViews() const { return m_network->bannerViews(); }

bool FakeMobileAds::ShowingFullScreenAd() const { return m_network->ShowingFullScreenAd(); }

bool FakeMobileAds::CloseShowingAd() { return m_network->CloseShowingAd(); }

std::thread::id FakeMobileAds::networkThreadId() const { return m_network->threadId(); }

RequestConfiguration FakeMobileAds::requestConfiguration() const { return m_network->GetRequestConfiguration(); }

int FakeMobileAds::adInspectorOpens() const { return m_network->adInspectorOpens(); }

bool FakeMobileAds::initialized() const { return m_network->initialized(); }

void FakeMobileAds::ShowPanels(bool show) {
  // m_panels doubles as the on/off state, so asking for the state already in force does nothing.
  if (show == (m_panels != nullptr)) return;
  if (!show) {
    // The network lets go of the display before this object drops its own hold on the panels.
    m_network->SetDisplay(nullptr);
    m_panels.reset();
    return;
  }
  // The close callback holds the network weakly, so the panels cannot keep it alive; a close that
  // comes after the network is gone is ignored.
  std::weak_ptr<SimulatedAdNetwork> network = m_network;
  m_panels = std::make_shared<AdPanels>([network](uint64_t id) {
    if (auto n = network.lock()) n->CloseShowingAd(id);
  });
  m_network->SetDisplay(m_panels);
}

}  // namespace mobile_ads
