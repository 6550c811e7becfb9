#include "platform/local_mobile_ads.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/world.h"
#include "platform/ad_panels.h"
#include "platform/service_config.h"
#include "platform/service_record.h"

namespace mobile_ads {

namespace {

constexpr const char* kSettingsFile = "ad_network.json";
constexpr const char* kRecordFile = "ad_network.jsonl";

const AdFormat kFormats[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                             AdFormat::RewardedInterstitial, AdFormat::AppOpen};

LocalAdNetworkSettings::Override ReadOverride(const ServiceConfig& config, const nlohmann::ordered_json& object) {
  LocalAdNetworkSettings::Override o;
  if (object.contains("fillRate")) o.fillRate = std::clamp(config.Number(object, "fillRate", 1.0), 0.0, 1.0);
  if (object.contains("latencySeconds")) {
    const double latency = config.Seconds(object, "latencySeconds", 0.0);
    o.minLatencySeconds = o.maxLatencySeconds = latency;
  }
  if (object.contains("minLatencySeconds")) o.minLatencySeconds = config.Seconds(object, "minLatencySeconds", 0.0);
  if (object.contains("maxLatencySeconds")) o.maxLatencySeconds = config.Seconds(object, "maxLatencySeconds", 0.0);
  if (object.contains("errorCode") && !object["errorCode"].is_null())
    o.errorCode = static_cast<int>(config.Integer(object, "errorCode", ErrorCode::InternalError));
  if (object.contains("errorMessage")) o.errorMessage = config.Text(object, "errorMessage", "");
  return o;
}

}  // namespace

LocalAdNetworkSettings LocalAdNetworkSettings::Read() {
  LocalAdNetworkSettings settings;
  const ServiceConfig config = ServiceConfig::Read(kSettingsFile);
  if (config.bad()) {
    settings.bad = true;
    return settings;
  }
  if (!config.ok()) return settings;
  settings.online = config.Bool("online", settings.online);
  settings.initializationSeconds = config.Seconds("initializationSeconds", settings.initializationSeconds);
  settings.fillRate = std::clamp(config.Number("fillRate", settings.fillRate), 0.0, 1.0);
  settings.minLatencySeconds = config.Seconds("minLatencySeconds", settings.minLatencySeconds);
  settings.maxLatencySeconds =
      std::max(settings.minLatencySeconds, config.Seconds("maxLatencySeconds", settings.maxLatencySeconds));
  settings.expirySeconds =
      config.Seconds("expirySeconds", settings.expirySeconds, ServiceConfig::kMaxIntervalSeconds);
  settings.bannerRefreshSeconds =
      config.Seconds("bannerRefreshSeconds", settings.bannerRefreshSeconds, ServiceConfig::kMaxIntervalSeconds);
  settings.currency = config.Text("currency", settings.currency);
  settings.closeByItself = config.Bool("closeByItself", settings.closeByItself);
  settings.pauseWhileShowing = config.Bool("pauseWhileShowing", settings.pauseWhileShowing);
  settings.seed = static_cast<uint64_t>(config.Integer("seed", static_cast<int64_t>(settings.seed)));
  const nlohmann::ordered_json* paid = config.Object("paidMicros");
  const nlohmann::ordered_json* show = config.Object("showSeconds");
  const nlohmann::ordered_json* formats = config.Object("formats");
  for (AdFormat format : kFormats) {
    const char* name = AdFormatName(format);
    if (paid != nullptr && paid->contains(name))
      settings.paidMicros[format] = std::max<int64_t>(0, config.Integer(*paid, name, settings.paidMicros[format]));
    if (show != nullptr && show->contains(name) && format != AdFormat::Banner)
      settings.showSeconds[format] = config.Seconds(*show, name, settings.showSeconds[format]);
    if (formats != nullptr && formats->contains(name)) {
      if ((*formats)[name].is_object())
        settings.formats[format] = ReadOverride(config, (*formats)[name]);
      else
        engine::Debug::LogWarning(config.path().string() + ": \"formats." + name + "\" should be an object; ignored");
    }
  }
  if (const nlohmann::ordered_json* units = config.Object("adUnits")) {
    for (const auto& [unit, value] : units->items()) {
      if (value.is_object())
        settings.adUnits[unit] = ReadOverride(config, value);
      else
        engine::Debug::LogWarning(config.path().string() + ": \"adUnits." + unit + "\" should be an object; ignored");
    }
  }
  return settings;
}

LocalMobileAds::LocalMobileAds() : LocalMobileAds(LocalAdNetworkSettings::Read()) {}

// The generator is seeded from m_settings because the parameter has been moved from by then. This
// needs m_settings to be declared before m_rng, as members are initialised in declaration order.
LocalMobileAds::LocalMobileAds(LocalAdNetworkSettings settings)
    : m_settings(std::move(settings)), m_rng(m_settings.seed) {
  m_network = std::make_shared<SimulatedAdNetwork>(static_cast<AdNetworkPolicy&>(*this), false);
  m_network->SetOnline(m_settings.online);
  if (engine::World::Current() != nullptr) {
    m_record = std::make_unique<ServiceRecord>(kRecordFile);
    // The recorder holds a plain pointer, so m_record must stay alive until the network has been
    // shut down.
    ServiceRecord* record = m_record.get();
    m_network->SetRecorder([record](nlohmann::ordered_json entry) { record->Append(entry); });
    // Held weakly, so that the panels' close callback neither keeps the network alive nor reaches
    // it once it is gone.
    std::weak_ptr<SimulatedAdNetwork> network = m_network;
    m_panels = std::make_shared<AdPanels>([network](uint64_t id) {
      if (auto n = network.lock()) n->CloseShowingAd(id);
    });
    m_network->SetDisplay(m_panels);
  }
}

LocalMobileAds::~LocalMobileAds() {
  // Comes first because the network may still use the policy, the recorder and the display until
  // it is shut down.
  m_network->Shutdown();
  m_panels.reset();
}

void LocalMobileAds::Initialize(std::function<void(InitializationStatus)> done) {
  m_network->Initialize(std::move(done));
}

void LocalMobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  m_network->SetRequestConfiguration(configuration);
}

RequestConfiguration LocalMobileAds::GetRequestConfiguration() const { return m_network->GetRequestConfiguration(); }

void LocalMobileAds::OpenAdInspector(std::function<void(std::optional<AdInspectorError>)> closed) {
  m_network->OpenAdInspector(std::move(closed));
}

std::shared_ptr<BannerView> LocalMobileAds::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                             BannerPosition position) {
  return m_network->CreateBannerView(adUnitId, size, position);
}

void LocalMobileAds::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                        LoadCompletion<InterstitialAd> done) {
  m_network->LoadInterstitialAd(adUnitId, request, std::move(done));
}

void LocalMobileAds::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCompletion<RewardedAd> done) {
  m_network->LoadRewardedAd(adUnitId, request, std::move(done));
}

void LocalMobileAds::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                                LoadCompletion<RewardedInterstitialAd> done) {
  m_network->LoadRewardedInterstitialAd(adUnitId, request, std::move(done));
}

void LocalMobileAds::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                                   const AdRequest& request, LoadCompletion<AppOpenAd> done) {
  m_network->LoadAppOpenAd(adUnitId, orientation, request, std::move(done));
}

double LocalMobileAds::NextUnit() {
  // Makes the update of m_rng one step, so that calls from different threads cannot take the same
  // state. The draw is at least 0 and below 1.
  std::lock_guard lock(m_rngMutex);
  uint64_t z = (m_rng += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 53);
}

// Starts from the global values and lets the format's override, then the ad unit's, replace single
// fields. With a global fill rate of 0.8, a format rate of 0.5 and a unit that sets only its
// latency, the load is filled at 0.5 with the unit's latency.
LoadOutcome LocalMobileAds::NextLoad(AdFormat format, const std::string& adUnitId) {
  double fillRate = m_settings.fillRate;
  double minLatency = m_settings.minLatencySeconds;
  double maxLatency = m_settings.maxLatencySeconds;
  std::optional<int> errorCode;
  std::optional<std::string> errorMessage;
  auto apply = [&](const LocalAdNetworkSettings::Override& o) {
    if (o.fillRate) fillRate = *o.fillRate;
    if (o.minLatencySeconds) minLatency = *o.minLatencySeconds;
    if (o.maxLatencySeconds) maxLatency = *o.maxLatencySeconds;
    if (o.errorCode) errorCode = o.errorCode;
    if (o.errorMessage) errorMessage = o.errorMessage;
  };
  if (auto it = m_settings.formats.find(format); it != m_settings.formats.end()) apply(it->second);
  if (auto it = m_settings.adUnits.find(adUnitId); it != m_settings.adUnits.end()) apply(it->second);
  // The two ends can come from different levels: a format's minimum of 4 may meet a global maximum
  // of 2. Raising the maximum to 4 keeps the range from running backwards.
  maxLatency = std::max(minLatency, maxLatency);
  // With a range of 1 to 3 and a draw of 0.25 the latency is 1.5. The draw is taken even when both
  // ends are equal, so changing latencies does not shift the random sequence.
  const double latency = minLatency + (maxLatency - minLatency) * NextUnit();
  if (m_settings.bad) return LoadOutcome::NetworkError(latency);
  // An error code overrules the fill rate and skips the second draw. An error message without a
  // code is never used.
  if (errorCode)
    return LoadOutcome::Error(*errorCode, "com.google.android.gms.ads", errorMessage.value_or(""), latency);
  // A rate of 0 never fills and a rate of 1 always does, because the draw stays below 1.
  return NextUnit() < fillRate ? LoadOutcome::Filled(latency) : LoadOutcome::NoFill(latency);
}

// Shows depend on the format alone; the ad unit id is ignored.
ShowScript LocalMobileAds::NextShow(AdFormat format, const std::string&) {
  ShowScript script;
  // A format without an entry shows for 5 seconds.
  script.durationSeconds = m_settings.showSeconds.count(format) ? m_settings.showSeconds.at(format) : 5.0;
  // Amounts are in millionths of the currency unit, so 2500 stands for 0.0025. A format without an
  // entry still reports a value, of 0.
  script.paid = AdValue{PrecisionType::Precise, m_settings.paidMicros.count(format) ? m_settings.paidMicros.at(format) : 0,
                        m_settings.currency};
  script.waitForClose = !m_settings.closeByItself;
  script.pauseApp = m_settings.pauseWhileShowing;
  return script;
}

std::optional<AdValue> LocalMobileAds::BannerPaid() const {
  auto it = m_settings.paidMicros.find(AdFormat::Banner);
  // Returns a value even when no amount is set for banners, so a payment of 0 is reported instead
  // of none.
  return AdValue{PrecisionType::Estimated, it == m_settings.paidMicros.end() ? 0 : it->second, m_settings.currency};
}

}  // namespace mobile_ads
