#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The mobile ad SDK as the game sees it: start-up, request configuration, the ad inspector,
// banner views and the four full-screen formats. Every event and completion arrives on the
// SDK's own thread; the caller posts what it needs to the main thread. Ad objects are shared:
// the SDK keeps an ad alive while it still has something to report about it.
namespace mobile_ads {

// A multicast event that the SDK raises from its own thread. Handlers may be added or
// removed from any thread; a raise runs the handlers present when it began, in the order
// they were added.
template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler) {
    std::lock_guard lock(m_mutex);
    int id = m_nextId++;
    m_handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }
  SdkEvent& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  void Remove(int id) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_handlers, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_handlers.clear();
  }
  bool Empty() const {
    std::lock_guard lock(m_mutex);
    return m_handlers.empty();
  }
  void Raise(Args... args) const {
    std::vector<Entry> handlers;
    {
      std::lock_guard lock(m_mutex);
      handlers = m_handlers;
    }
    for (const Entry& entry : handlers) (*entry.handler)(args...);
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> handler;
  };
  mutable std::mutex m_mutex;
  std::vector<Entry> m_handlers;
  int m_nextId = 1;
};

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* AdFormatName(AdFormat format);  // "banner", "interstitial", "rewarded", ...

// How exact a reported ad value is. The names are the ones analytics carries.
enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
const char* PrecisionTypeName(PrecisionType precision);  // "Unknown", "Estimated", ...

// Revenue of one paid event, in micro-units of the currency.
struct AdValue {
  PrecisionType Precision = PrecisionType::Unknown;
  int64_t Value = 0;
  std::string CurrencyCode;
};

struct Reward {
  std::string Type;
  double Amount = 0.0;
};

// The mediation adapter (ad source) that answered one request.
struct AdapterResponseInfo {
  std::string AdapterClassName;
  std::string AdSourceId;
  std::string AdSourceName;
  std::string AdSourceInstanceId;
  std::string AdSourceInstanceName;
  int64_t LatencyMillis = 0;
};

struct ResponseInfo {
  std::string ResponseId;
  std::string MediationAdapterClassName;
  std::optional<AdapterResponseInfo> LoadedAdapterResponseInfo;
  std::vector<AdapterResponseInfo> AdapterResponseInfoMap;
};

// An error of the SDK: a code, the error's domain, a message and the error that caused it.
struct AdError {
  int Code = 0;
  std::string Domain;
  std::string Message;
  std::shared_ptr<const AdError> Cause;
};

// What a load error answers; the SDK and the game (for errors it makes itself) each
// implement it.
class ILoadAdErrorClient {
 public:
  virtual ~ILoadAdErrorClient() = default;
  virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;
  virtual int GetCode() const = 0;
  virtual std::string GetDomain() const = 0;
  virtual std::string GetMessage() const = 0;
  virtual std::shared_ptr<const AdError> GetCause() const = 0;
};

// A failed load, read through its client. A default-made error has no client and answers
// code 0 and empty texts.
class LoadAdError {
 public:
  LoadAdError() = default;
  explicit LoadAdError(std::shared_ptr<const ILoadAdErrorClient> client) : m_client(std::move(client)) {}
  // An error of the SDK's own making.
  static LoadAdError Make(int code, std::string domain, std::string message,
                          std::optional<ResponseInfo> responseInfo = std::nullopt,
                          std::shared_ptr<const AdError> cause = nullptr);

  std::optional<ResponseInfo> GetResponseInfo() const { return m_client ? m_client->GetResponseInfo() : std::nullopt; }
  int GetCode() const { return m_client ? m_client->GetCode() : 0; }
  std::string GetDomain() const { return m_client ? m_client->GetDomain() : std::string(); }
  std::string GetMessage() const { return m_client ? m_client->GetMessage() : std::string(); }
  std::shared_ptr<const AdError> GetCause() const { return m_client ? m_client->GetCause() : nullptr; }
  // "Code: {code}, Domain: {domain}, Message: {message}" and the cause, for logs.
  std::string ToString() const;

 private:
  std::shared_ptr<const ILoadAdErrorClient> m_client;
};

// Well-known error codes of the SDK; any other number may arrive too.
namespace ErrorCode {
inline constexpr int InternalError = 0;
inline constexpr int InvalidRequest = 1;
inline constexpr int NetworkError = 2;
inline constexpr int NoFill = 3;
inline constexpr int AppIdMissing = 8;
inline constexpr int AdAlreadyUsed = 19;   // a full-screen ad shown a second time
inline constexpr int AdNotReady = 20;      // shown before it loaded, or after it expired
}  // namespace ErrorCode

// A banner's size in density-independent pixels. An adaptive size leaves the height to the
// network (it picks one for the width); width kFullWidth means the whole screen's width.
struct AdSize {
  static constexpr int kFullWidth = -1;

  int Width = 320;
  int Height = 50;
  bool adaptive = false;
  enum class Orientation { Current, Portrait, Landscape } orientation = Orientation::Current;

  static AdSize Banner() { return {320, 50}; }
  static AdSize LargeBanner() { return {320, 100}; }
  static AdSize MediumRectangle() { return {300, 250}; }
  static AdSize Leaderboard() { return {728, 90}; }
  // The anchored adaptive banner of `width` (dp, or kFullWidth) for the current orientation.
  static AdSize CurrentOrientationAnchoredAdaptive(int width) {
    return {width, 0, true, Orientation::Current};
  }
  bool operator==(const AdSize&) const = default;
};

// Where a banner sits on the screen; the numbers are the SDK's.
enum class BannerPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

enum class ScreenOrientation { Portrait, Landscape };

// One ad request: targeting keywords and network extras (for example "collapsible").
struct AdRequest {
  std::vector<std::string> Keywords;
  std::map<std::string, std::string> Extras;
};

struct RequestConfiguration {
  std::vector<std::string> TestDeviceIds;
};

// Start-up status of the SDK, per mediation adapter.
struct AdapterStatus {
  enum class State { NotReady = 0, Ready = 1 } InitializationState = State::NotReady;
  std::string Description;
  int Latency = 0;
};
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
  // "{adapter: Ready (description)}, ..." for logs.
  std::string ToString() const;
};

struct AdInspectorError {
  int Code = 0;
  std::string Domain;
  std::string Message;
};

// Events every ad object raises, on the SDK's thread.
class AdEvents {
 public:
  SdkEvent<AdValue> OnAdPaid;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;
  SdkEvent<> OnAdFullScreenContentOpened;
  SdkEvent<> OnAdFullScreenContentClosed;
};

// A banner view: made for an ad unit, a size and a position; loads (and on the network's
// refresh, reloads) ads and shows them until hidden or destroyed.
class BannerView : public AdEvents {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Ends the view: it shows no more and raises no more events. Safe to call twice.
  virtual void Destroy() = 0;
  virtual bool IsDestroyed() const = 0;
  virtual const std::string& GetAdUnitID() const = 0;
  virtual AdSize GetAdSize() const = 0;
  virtual BannerPosition GetPosition() const = 0;
  virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;

  SdkEvent<> OnBannerAdLoaded;
  SdkEvent<LoadAdError> OnBannerAdLoadFailed;
};

// What the four full-screen formats share.
class FullScreenAd : public AdEvents {
 public:
  virtual ~FullScreenAd() = default;
  // False once shown, once expired, or once destroyed.
  virtual bool CanShowAd() const = 0;
  virtual void Destroy() = 0;
  virtual bool IsDestroyed() const = 0;
  virtual const std::string& GetAdUnitID() const = 0;
  virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;

  SdkEvent<AdError> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // `onUserEarnedReward` runs on the SDK's thread when the player has earned the reward,
  // before the close event of the same show.
  virtual void Show(std::function<void(Reward)> onUserEarnedReward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  virtual void Show(std::function<void(Reward)> onUserEarnedReward) = 0;
};

// A load answers exactly one of the two: the ad, or the error.
template <class Ad>
using LoadCompletion = std::function<void(std::shared_ptr<Ad> ad, std::optional<LoadAdError> error)>;

class IMobileAds {
 public:
  virtual ~IMobileAds() = default;

  // Starts the SDK; `done` runs once, on the SDK's thread. Loads made earlier wait for it.
  virtual void Initialize(std::function<void(InitializationStatus)> done) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  virtual RequestConfiguration GetRequestConfiguration() const = 0;
  // Opens the tester's ad inspector; `closed` runs on the SDK's thread when it is closed,
  // with an error when it could not open.
  virtual void OpenAdInspector(std::function<void(std::optional<AdInspectorError>)> closed) = 0;

  // Main thread.
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       BannerPosition position) = 0;
  virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  LoadCompletion<InterstitialAd> done) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                              LoadCompletion<RewardedAd> done) = 0;
  virtual void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                          LoadCompletion<RewardedInterstitialAd> done) = 0;
  virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                             LoadCompletion<AppOpenAd> done) = 0;
};

class FakeMobileAds;

// The mobile ad SDK of the current world (see ServiceSlot): the test fake in tests, else the
// simulated network of the desktop. Main thread.
class MobileAds {
 public:
  static IMobileAds& Current();
  static void Install(std::unique_ptr<IMobileAds> ads);
  static FakeMobileAds* Fake();
};

}  // namespace mobile_ads
