#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ads/ad_network.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/routine.h"

namespace Kestrova::AdsMediation {

class IAdsNetworkHelper;

// One walk over the networks of a placement, asking each helper in turn until one answer
// ends the walk. Each attempt has its own answer slot: an answer that comes after the walk
// moved on (or a second answer of the same attempt) lands in a slot nobody reads.
template <class Answer>
struct NetworkFallback {
  using Reply = std::function<void(Answer)>;

  std::vector<AD_NETWORK> order;
  float pollSeconds = 0.05f;
  // The helper of a network, null when it has none (the lookup logs that).
  std::function<IAdsNetworkHelper*(AD_NETWORK)> helperOf;
  // Starts the operation on one helper; `reply` may be called inside the call.
  std::function<void(IAdsNetworkHelper*, AD_NETWORK, Reply reply)> start;
  // True when this answer ends the walk.
  std::function<bool(const Answer&)> endsWalk;
  // The last answer (none when no helper answered) and the helper that gave it.
  std::function<void(const std::optional<Answer>&, IAdsNetworkHelper*)> finish;

  bool started = false;
  bool finished = false;

  void Finish(const std::optional<Answer>& answer, IAdsNetworkHelper* helper) {
    if (finished) return;
    finished = true;
    if (finish) finish(answer, helper);
  }
};

template <class Answer>
struct FallbackAttempt {
  bool done = false;
  Answer answer{};
};

// Runs the walk; the first wait suspends it, so a helper that answers inside its call is
// judged before this returns.
template <class Answer>
engine::Routine RunNetworkFallback(std::shared_ptr<NetworkFallback<Answer>> walk) {
  walk->started = true;
  std::optional<Answer> last;
  IAdsNetworkHelper* lastHelper = nullptr;
  const std::vector<AD_NETWORK> order = walk->order;
  for (AD_NETWORK network : order) {
    IAdsNetworkHelper* helper = walk->helperOf(network);
    if (helper == nullptr) continue;
    auto attempt = std::make_shared<FallbackAttempt<Answer>>();
    walk->start(helper, network, [attempt](Answer answer) {
      if (attempt->done) return;
      attempt->done = true;
      attempt->answer = std::move(answer);
    });
    while (!attempt->done) {
      engine::WaitForSecondsRealtime poll(walk->pollSeconds);
      co_await poll;
    }
    last = attempt->answer;
    lastHelper = helper;
    if (walk->endsWalk(*last)) break;
  }
  walk->Finish(last, lastHelper);
}

// Starts the walk on `owner`; when the owner cannot run routines (inactive), the walk ends
// at once as if no helper had answered, so the caller still hears back.
template <class Answer>
void StartNetworkFallback(engine::Behaviour& owner, const std::shared_ptr<NetworkFallback<Answer>>& walk) {
  owner.StartCoroutine(RunNetworkFallback(walk));
  if (!walk->started) {
    engine::Debug::LogError("AdsManager: the ads object cannot run its network requests (inactive).");
    const std::optional<Answer> none;
    walk->Finish(none, nullptr);
  }
}

}  // namespace Kestrova::AdsMediation
