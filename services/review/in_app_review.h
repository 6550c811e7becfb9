#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "platform/review_client.h"

// Wraps the store's review client: fetches the review information in advance and launches
// the review flow on demand. The fetched information and the request's progress live in a
// state shared with the client's answers, so an answer that arrives after this component is
// gone lands harmlessly, and another InAppReview can take the state over (ReviewRunner does,
// to show the review after the rate popup has closed).
class InAppReview : public engine::Behaviour {
 public:
  enum class RequestState { NeverRequested, Requesting, Finished };
  struct State {
    std::optional<ReviewInfo> _playReviewInfo;  // none once used by a show
    RequestState isRequestingReview = RequestState::NeverRequested;
  };
  using Callback = std::function<void(bool success)>;

  static constexpr double kWaitStep = 0.05;  // real seconds between looks at the fetch
  static constexpr double kWaitLimit = 5.0;  // real seconds a show waits for the fetch

  IReviewClient* _reviewManager = nullptr;  // not owning: the world's review client
  // The component fetches when it first starts; ReviewRunner's copy waits to be handed one.
  bool requestOnStart = true;

  // Fetches the review information; a failure is logged and leaves the state at requesting.
  engine::Routine RequestReview();
  // Shows the review flow (fetching first when it never was) and tells `callback` whether it
  // was shown. Without information after up to 5 s of real time it fails without a launch.
  engine::Routine CoShowReview(Callback callback);
  void ShowReview(Callback callback);

  // Shares `other`'s fetch state and client, including a fetch still under way.
  void Adopt(const InAppReview& other);

  const State& state() const { return *m_state; }

 protected:
  void Start() override;

 private:
  IReviewClient& Client();
  // Ask the client; the flags turn true (the outcome gets the error name, empty for none)
  // on the main thread once it has answered.
  std::shared_ptr<bool> AskForInformation();
  std::shared_ptr<std::optional<std::string>> Launch(const ReviewInfo& info);

  std::shared_ptr<State> m_state = std::make_shared<State>();
};
