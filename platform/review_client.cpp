#include "platform/review_client.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/service_config.h"
#include "platform/service_record.h"
#include "platform/service_slot.h"
#include "platform/service_worker.h"

namespace {

ServiceSlot<IReviewClient, LocalReviewClient, FakeReviewClient> g_slot;

constexpr const char* kStoreMissing = "PlayStoreNotFound";
constexpr const char* kRequestFailed = "ErrorRequestingFlow";

}  // namespace

IReviewClient& ReviewClient::Current() { return g_slot.Current(); }

void ReviewClient::Install(std::unique_ptr<IReviewClient> client) { g_slot.Install(std::move(client)); }

FakeReviewClient* ReviewClient::Fake() { return g_slot.CurrentFake(); }

LocalReviewClient::LocalReviewClient()
    : m_record(std::make_shared<ServiceRecord>("review.jsonl")), m_worker(std::make_unique<ServiceWorker>("review")) {
  const ServiceConfig config = ServiceConfig::Read("review.json");
  if (config.bad()) {
    m_requestError = kRequestFailed;
    return;
  }
  m_available = config.Bool("available", true);
  m_requestSeconds = config.Seconds("requestSeconds", m_requestSeconds);
  m_launchSeconds = config.Seconds("launchSeconds", m_launchSeconds);
  m_requestError = config.Text("requestError", "");
  m_launchError = config.Text("launchError", "");
  if (!m_available) m_requestError = kStoreMissing;
}

LocalReviewClient::~LocalReviewClient() = default;

void LocalReviewClient::RequestReviewFlow(RequestDone done) {
  // A request without a callback uses up no token and leaves no record line.
  if (!done) return;
  const std::string token = "local-review-" + std::to_string(++m_issued);
  m_record->Append({{"request", token}});
  // The task gets copies of the error and of the shared record pointer, so it reads no member of
  // the client from the worker thread.
  std::string error = m_requestError;
  std::shared_ptr<ServiceRecord> record = m_record;
  m_worker->Run(m_requestSeconds, [record, token, error = std::move(error), done = std::move(done)] {
    record->Append({{"requestAnswer", token}, {"error", error}});
    if (error.empty())
      done(ReviewInfo{token}, {});
    else
      done(std::nullopt, error);
  });
}

// Unlike a request, a launch without a callback is still queued, so its "launchAnswer" line is
// written too.
void LocalReviewClient::LaunchReviewFlow(const ReviewInfo& info, LaunchDone done) {
  m_record->Append({{"launch", info.token}});
  std::string error = m_launchError;
  std::shared_ptr<ServiceRecord> record = m_record;
  m_worker->Run(m_launchSeconds, [record, token = info.token, error = std::move(error), done = std::move(done)] {
    record->Append({{"launchAnswer", token}, {"error", error}});
    if (done) done(error);
  });
}

bool LocalReviewClient::WaitIdle(double timeoutSeconds) { return m_worker->WaitIdle(timeoutSeconds); }

void FakeReviewClient::RequestReviewFlow(RequestDone done) {
  ++requestCount;
  m_requests.push_back(std::move(done));
}

void FakeReviewClient::LaunchReviewFlow(const ReviewInfo& info, LaunchDone done) {
  launched.push_back(info);
  m_launches.push_back(std::move(done));
}

bool FakeReviewClient::AnswerRequest(const std::string& error, ReviewInfo info) {
  if (m_requests.empty()) return false;
  // The callback leaves the queue before it runs, so it may ask for another review: the new
  // request joins the end and is not the one erased.
  RequestDone done = std::move(m_requests.front());
  m_requests.erase(m_requests.begin());
  // A null callback still counts as an answered request.
  if (!done) return true;
  if (error.empty())
    done(std::move(info), {});
  else
    done(std::nullopt, error);
  return true;
}

bool FakeReviewClient::AnswerLaunch(const std::string& error) {
  if (m_launches.empty()) return false;
  LaunchDone done = std::move(m_launches.front());
  m_launches.erase(m_launches.begin());
  if (done) done(error);
  return true;
}
