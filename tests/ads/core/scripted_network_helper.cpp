/*
 * Plays the part of an ad network for the tests: operations with a callback go through Begin,
 * which logs them, stores a call record and picks a reply. That reply is given inside the call,
 * counted down by Update, or held until the test calls Answer. Call records stay in the list after
 * being answered, so counts cover the helper's whole life.
 */
#include "tests/ads/core/scripted_network_helper.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

using Kestrova::AdsMediation::AdObjectState;

// The template keeps the `made` pointer and writes through it on each instantiation, so the
// pointed-to variable must outlive the template's use, and it ends up holding the newest helper.
void ScriptedNetworkHelper::RegisterTemplate(engine::World& world, const std::string& name, ScriptedNetworkHelper** made) {
  world.resources().RegisterTemplate(name, [name, made](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    ScriptedNetworkHelper* helper = object->AddComponent<ScriptedNetworkHelper>();
    if (made != nullptr) *made = helper;
    return object;
  });
}

int ScriptedNetworkHelper::Calls(const std::string& op) const {
  int count = 0;
  for (const auto& call : m_calls)
    if (call->op == op) ++count;
  return count;
}

std::vector<std::string> ScriptedNetworkHelper::CallLog() const { return m_log; }

// Counts only calls held for Answer; those on a frame countdown have framesLeft at 0 or more and
// are left out.
int ScriptedNetworkHelper::Waiting(const std::string& op) const {
  int count = 0;
  for (const auto& call : m_calls)
    if (call->op == op && !call->answered && call->framesLeft < 0) ++count;
  return count;
}

// Fills both forms of the answer, so it suits yes/no and result callbacks alike. To deliver
// another result, such as Loaded, use the overload taking a RewardResult.
bool ScriptedNetworkHelper::Answer(const std::string& op, bool ok) {
  return Answer(op, RewardResult(ok ? RewardResult::Type::Finished : RewardResult::Type::LoadFailed, std::string()), ok);
}

bool ScriptedNetworkHelper::Answer(const std::string& op, const RewardResult& result) {
  return Answer(op, result, result.type == RewardResult::Type::Finished);
}

bool ScriptedNetworkHelper::Answer(const std::string& op, const RewardResult& result, bool ok) {
  for (const auto& call : m_calls) {
    if (call->op != op || call->answered || call->framesLeft >= 0) continue;
    // Marked first, so a callback that calls Answer again for this operation reaches the next
    // waiting call, not this one.
    call->answered = true;
    call->answer(ok, result);
    // Stopping here is required: the callback may have started new calls, and growing m_calls
    // invalidates the loop's iterators.
    return true;
  }
  return false;
}

// One-time replies go first, in the order scripted, then the standing reply. With two Script
// entries and a ScriptAlways, the third call is the first to get the standing one.
std::optional<ScriptedNetworkHelper::Reply> ScriptedNetworkHelper::NextReply(const std::string& op) {
  auto it = m_scripts.find(op);
  if (it != m_scripts.end() && !it->second.empty()) {
    Reply reply = it->second.front();
    it->second.pop_front();
    return reply;
  }
  auto always = m_always.find(op);
  if (always != m_always.end()) return always->second;
  return std::nullopt;
}

void ScriptedNetworkHelper::Record(const std::string& op, AdPlacement::Type placement) {
  m_log.push_back(op + ":" + placement.ToString());
}

void ScriptedNetworkHelper::Begin(const std::string& op, AdPlacement::Type placement,
                                  std::function<void(bool, const RewardResult&)> answer, std::optional<Reply> given) {
  Record(op, placement);
  std::optional<Reply> reply = given ? given : NextReply(op);
  auto call = std::make_shared<Call>();
  call->op = op;
  call->placement = placement;
  call->answer = std::move(answer);
  // Stored before any answer is given, so Calls already includes this call when read inside its
  // own callback.
  m_calls.push_back(call);
  // Leaves framesLeft at -1, which is what makes the call wait for Answer. A late answer is not
  // queued on this path.
  if (!reply || reply->when == Reply::When::Never) return;
  if (reply->lateAfterFrames > 0) {
    auto late = std::make_shared<Call>();
    // The suffix keeps the second answer out of Calls, Waiting and Answer for the plain operation
    // name.
    late->op = op + "#late";
    late->placement = placement;
    late->answer = call->answer;
    // Counted from the call, so the first delay is added: 3 frames plus 2 late gives 5, two
    // updates after the first answer.
    late->framesLeft = reply->lateAfterFrames + (reply->when == Reply::When::AfterFrames ? reply->frames : 0);
    late->ok = reply->lateOk;
    late->result = reply->lateResult;
    m_calls.push_back(late);
  }
  if (reply->when == Reply::When::Now) {
    call->answered = true;
    call->answer(reply->ok, reply->result);
    return;
  }
  call->framesLeft = reply->frames;
  call->ok = reply->ok;
  call->result = reply->result;
}

void ScriptedNetworkHelper::Update() {
  // Works on a copy because answers may start new calls and grow m_calls; those new calls are
  // first seen by the next Update.
  auto calls = m_calls;
  for (const auto& call : calls) {
    if (call->answered || call->framesLeft < 0) continue;
    // A reply after 2 frames goes 2, 1, 0 over two updates and is delivered on the third.
    if (call->framesLeft > 0) {
      --call->framesLeft;
      continue;
    }
    call->answered = true;
    call->answer(call->ok, call->result);
  }
}

void ScriptedNetworkHelper::RequestBanner(AdPlacement::Type placement, const BannerTransform&,
                                          std::shared_ptr<BannerAdObject>& adObject, BannerLoadDelegate onAdLoaded) {
  // Taken here, not in Begin, because the reply also decides whether the banner object is
  // replaced. It is then handed on so that a one-time reply is used up only once.
  std::optional<Reply> reply = NextReply("RequestBanner");
  if (adObject == nullptr || (reply && reply->replaceBannerObject)) {
    adObject = std::make_shared<BannerAdObject>(placement, onAdLoaded);
  } else {
    adObject->onAdLoaded = onAdLoaded;
  }
  // The callback holds its own shared pointer, so it reports this object even if the caller's
  // reference has changed by then.
  std::shared_ptr<BannerAdObject> object = adObject;
  Begin("RequestBanner", placement, [object, onAdLoaded](bool ok, const RewardResult&) {
    if (onAdLoaded) onAdLoaded(ok, object);
  }, reply ? reply : std::optional<Reply>(Reply::Never()));
}

// Recorded under its own name so that tests can script it apart from the overload that takes a
// banner object.
void ScriptedNetworkHelper::ShowBanner(AdPlacement::Type placement, InterstitialDelegate onAdLoaded) {
  Begin("ShowBannerSimple", placement, [onAdLoaded](bool ok, const RewardResult&) {
    if (onAdLoaded) onAdLoaded(ok);
  });
}

void ScriptedNetworkHelper::ShowBanner(AdPlacement::Type placement, const BannerTransform&, InterstitialDelegate onAdLoaded) {
  ShowBanner(placement, std::move(onAdLoaded));
}

// Unlike RequestBanner, this creates no object; a null reference is passed on to the callback as
// null.
void ScriptedNetworkHelper::ShowBanner(AdPlacement::Type placement, const BannerTransform&,
                                       std::shared_ptr<BannerAdObject>& adObject, BannerLoadDelegate onAdLoaded) {
  std::shared_ptr<BannerAdObject> object = adObject;
  Begin("ShowBanner", placement, [object, onAdLoaded](bool ok, const RewardResult&) {
    if (onAdLoaded) onAdLoaded(ok, object);
  });
}

// The hide and destroy operations are only logged, so they appear in CallLog while Calls stays 0
// for them. Placement 0 fills the slot where the overload has none.
void ScriptedNetworkHelper::HideBanner() { Record("HideBannerAll", 0); }
void ScriptedNetworkHelper::HideBanner(AdPlacement::Type placement) { Record("HideBanner", placement); }
void ScriptedNetworkHelper::DestroyBanner() { Record("DestroyBannerAll", 0); }
void ScriptedNetworkHelper::DestroyBanner(AdPlacement::Type placement) { Record("DestroyBanner", placement); }

// Yes/no callbacks receive only the reply's ok flag; a scripted RewardResult by itself leaves ok
// true.
void ScriptedNetworkHelper::ShowInterstitial(AdPlacement::Type placement, InterstitialDelegate onAdClosed) {
  Begin("ShowInterstitial", placement, [onAdClosed](bool ok, const RewardResult&) {
    if (onAdClosed) onAdClosed(ok);
  });
}

void ScriptedNetworkHelper::RequestInterstitialNoShow(AdPlacement::Type placement, InterstitialDelegate onAdLoaded, bool) {
  Begin("RequestInterstitialNoShow", placement, [onAdLoaded](bool ok, const RewardResult&) {
    if (onAdLoaded) onAdLoaded(ok);
  });
}

// Result callbacks ignore the ok flag. Reply::Now(false) would still deliver the default Finished
// result, so a failure has to be scripted as a RewardResult.
void ScriptedNetworkHelper::RequestInterstitialRewardedNoShow(AdPlacement::Type placement, RewardDelegate onAdLoaded) {
  Begin("RequestInterstitialRewardedNoShow", placement, [onAdLoaded](bool, const RewardResult& r) {
    if (onAdLoaded) onAdLoaded(r);
  });
}

void ScriptedNetworkHelper::ShowInterstitialRewarded(AdPlacement::Type placement, RewardDelegate onAdClosed) {
  Begin("ShowInterstitialRewarded", placement, [onAdClosed](bool, const RewardResult& r) {
    if (onAdClosed) onAdClosed(r);
  });
}

void ScriptedNetworkHelper::Reward(AdPlacement::Type placement, RewardDelegate onFinish) {
  Begin("Reward", placement, [onFinish](bool, const RewardResult& r) {
    if (onFinish) onFinish(r);
  });
}

void ScriptedNetworkHelper::RequestRewardAd(AdPlacement::Type placement, RewardDelegate onFinish) {
  Begin("RequestRewardAd", placement, [onFinish](bool, const RewardResult& r) {
    if (onFinish) onFinish(r);
  });
}

// Loading an app-open ad answers with a result, while showing one answers yes or no, so the two
// need different kinds of scripted reply.
void ScriptedNetworkHelper::RequestAppOpenAd(AdPlacement::Type placement, RewardDelegate onAdLoaded) {
  Begin("RequestAppOpenAd", placement, [onAdLoaded](bool, const RewardResult& r) {
    if (onAdLoaded) onAdLoaded(r);
  });
}

void ScriptedNetworkHelper::ShowAppOpenAd(AdPlacement::Type placement, InterstitialDelegate onAdClosed) {
  Begin("ShowAppOpenAd", placement, [onAdClosed](bool ok, const RewardResult&) {
    if (onAdClosed) onAdClosed(ok);
  });
}
