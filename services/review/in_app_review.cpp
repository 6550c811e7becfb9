#include "services/review/in_app_review.h"

#include <string>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

void LogReviewError(const std::string& error) { engine::Debug::LogWarning("In app review: " + error); }

}  // namespace

void InAppReview::Start() {
  _reviewManager = &ReviewClient::Current();
  if (requestOnStart && m_state->isRequestingReview == RequestState::NeverRequested) StartCoroutine(RequestReview());
}

IReviewClient& InAppReview::Client() {
  if (_reviewManager == nullptr) _reviewManager = &ReviewClient::Current();
  return *_reviewManager;
}

void InAppReview::Adopt(const InAppReview& other) {
  m_state = other.m_state;
  _reviewManager = other._reviewManager;
}

std::shared_ptr<bool> InAppReview::AskForInformation() {
  std::shared_ptr<State> state = m_state;
  state->isRequestingReview = RequestState::Requesting;
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  auto answered = std::make_shared<bool>(false);  // main thread only
  // The answer comes on the client's thread; everything it changes is changed on the main one.
  Client().RequestReviewFlow([&queue, state, answered](std::optional<ReviewInfo> info, std::string error) {
    queue.Post([state, answered, info = std::move(info), error = std::move(error)] {
      *answered = true;
      if (error.empty() && info) {
        state->_playReviewInfo = info;
        state->isRequestingReview = RequestState::Finished;
      } else {
        LogReviewError(error.empty() ? "no review information" : error);
      }
    });
  });
  return answered;
}

std::shared_ptr<std::optional<std::string>> InAppReview::Launch(const ReviewInfo& info) {
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  auto outcome = std::make_shared<std::optional<std::string>>();  // main thread only
  Client().LaunchReviewFlow(info, [&queue, outcome](std::string error) {
    queue.Post([outcome, error = std::move(error)] { *outcome = error; });
  });
  return outcome;
}

engine::Routine InAppReview::RequestReview() {
  std::shared_ptr<bool> answered = AskForInformation();
  // Named, not a temporary: our compiler destroys a co_await temporary twice when the
  // routine is destroyed while it waits (its owner gone), which frees what it captured.
  engine::WaitUntil untilAnswered([answered] { return *answered; });
  co_await untilAnswered;
}

engine::Routine InAppReview::CoShowReview(Callback callback) {
  std::shared_ptr<State> state = m_state;
  if (state->isRequestingReview == RequestState::NeverRequested) StartCoroutine(RequestReview());

  // Counted on the real clock, not in waits: at 60 frames a second a wait of 0.05 s lasts
  // four frames, and 100 of them would keep the player waiting for almost 7 s.
  const double deadline = engine::Time::realtimeSinceStartupAsDouble() + kWaitLimit;
  while (!state->_playReviewInfo && state->isRequestingReview == RequestState::Requesting) {
    if (engine::Time::realtimeSinceStartupAsDouble() >= deadline) {
      engine::Debug::LogWarning("Wait for review flow timeout");
      break;
    }
    engine::WaitForSecondsRealtime step(static_cast<float>(kWaitStep));
    co_await step;
  }

  if (!state->_playReviewInfo) {
    if (callback) callback(false);
    co_return;
  }
  const ReviewInfo info = *state->_playReviewInfo;
  state->_playReviewInfo.reset();
  std::shared_ptr<std::optional<std::string>> outcome = Launch(info);
  engine::WaitUntil untilEnded([outcome] { return outcome->has_value(); });
  co_await untilEnded;
  if (!(*outcome)->empty()) {
    LogReviewError(**outcome);
    if (callback) callback(false);
  } else if (callback) {
    callback(true);
  }
}

void InAppReview::ShowReview(Callback callback) { StartCoroutine(CoShowReview(std::move(callback))); }
