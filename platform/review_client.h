#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ServiceRecord;
class ServiceWorker;

// What the store hands out for one showing of its review card; good for one launch.
struct ReviewInfo {
  std::string token;
};

// The store's in-app review flow. Answers arrive on the client's own thread (the local
// stand-in's worker; a test's thread for the fake); callers hand their work to the main
// thread. Error names are the store's: "PlayStoreNotFound", "ErrorRequestingFlow",
// "ErrorLaunchingFlow"; empty means no error.
class IReviewClient {
 public:
  using RequestDone = std::function<void(std::optional<ReviewInfo> info, std::string error)>;
  using LaunchDone = std::function<void(std::string error)>;

  virtual ~IReviewClient() = default;
  // Asks for the information needed to show the review card: info on success, else none and
  // the error's name.
  virtual void RequestReviewFlow(RequestDone done) = 0;
  // Shows the card; `done` hears the error's name, empty once the flow has ended. The store
  // never says whether the player left a review.
  virtual void LaunchReviewFlow(const ReviewInfo& info, LaunchDone done) = 0;
};

class FakeReviewClient;

// The review client of the current world. Main thread.
class ReviewClient {
 public:
  static IReviewClient& Current();
  // Replaces the current world's client; null goes back to the default.
  static void Install(std::unique_ptr<IReviewClient> client);
  // The current client when it is the test fake; null otherwise.
  static FakeReviewClient* Fake();
};

// The desktop's stand-in for the store, set by "review.json" in the services folder:
// "available" (false: the store is missing and requests fail with "PlayStoreNotFound"),
// "requestSeconds" and "launchSeconds" (how long each answer takes), "requestError" and
// "launchError" (an error name the answer gives, empty for success). A bad file answers as a
// store that cannot be reached ("ErrorRequestingFlow"). Requests and launches are written to
// "review.jsonl". Made on the main thread.
class LocalReviewClient : public IReviewClient {
 public:
  LocalReviewClient();
  ~LocalReviewClient() override;

  void RequestReviewFlow(RequestDone done) override;
  void LaunchReviewFlow(const ReviewInfo& info, LaunchDone done) override;

  bool available() const { return m_available; }
  double requestSeconds() const { return m_requestSeconds; }
  double launchSeconds() const { return m_launchSeconds; }
  const std::string& requestError() const { return m_requestError; }
  const std::string& launchError() const { return m_launchError; }
  // Tests: waits until the worker has answered everything asked so far.
  bool WaitIdle(double timeoutSeconds);

 private:
  bool m_available = true;
  double m_requestSeconds = 0.4;
  double m_launchSeconds = 1.5;
  std::string m_requestError;
  std::string m_launchError;
  int m_issued = 0;
  std::shared_ptr<ServiceRecord> m_record;
  std::unique_ptr<ServiceWorker> m_worker;  // declared last: joined before the rest goes
};

// Remembers every request and launch; each waits until the test answers it, on the test's
// thread, oldest first.
class FakeReviewClient : public IReviewClient {
 public:
  void RequestReviewFlow(RequestDone done) override;
  void LaunchReviewFlow(const ReviewInfo& info, LaunchDone done) override;

  // Answers the oldest waiting request with `info`, or with `error` when it is not empty.
  // False when none waits.
  bool AnswerRequest(const std::string& error = {}, ReviewInfo info = {"fake-review"});
  // Answers the oldest waiting launch; empty `error` means the flow ended well.
  bool AnswerLaunch(const std::string& error = {});
  int pendingRequests() const { return static_cast<int>(m_requests.size()); }
  int pendingLaunches() const { return static_cast<int>(m_launches.size()); }

  int requestCount = 0;
  std::vector<ReviewInfo> launched;  // the info of every launch, in order

 private:
  std::vector<RequestDone> m_requests;
  std::vector<LaunchDone> m_launches;
};
