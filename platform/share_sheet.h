#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ServiceRecord;

// The platform's native share sheet: the player picks an app to share a text or a picture
// with, or dismisses the sheet.
struct ShareRequest {
  std::string subject;
  std::string title;             // the sheet's own title
  std::string text;
  std::filesystem::path file;    // empty: a text share
};

// As the sheet reports it: Unknown 0 (the platform cannot tell), Shared 1, NotShared 2.
enum class ShareResult { Unknown = 0, Shared = 1, NotShared = 2 };

// `target` names the app chosen; empty when none was, or the platform does not say.
using ShareCallback = std::function<void(ShareResult result, const std::string& target)>;

class IShareSheet {
 public:
  virtual ~IShareSheet() = default;
  // Main thread. The file is read before Share returns, so the caller may replace it at
  // once. The callback, when given, runs once on the main thread, in a later frame.
  virtual void Share(const ShareRequest& request, ShareCallback onComplete) = 0;
};

class LocalShareSheet;
class FakeShareSheet;

// The share sheet of the current world.
class ShareSheet {
 public:
  static IShareSheet& Current();
  // Replaces the current world's share sheet; null goes back to the default.
  static void Install(std::unique_ptr<IShareSheet> sheet);
  // The current share sheet when it is the test fake; null otherwise.
  static FakeShareSheet* Fake();
};

// The desktop: a shared file is copied to <data folder>/services/shared/ (numbered, so every
// share stays for a person to look at), each share is recorded to "shares.jsonl", and the
// sheet answers outreach.json's "localStandIn" "shareResult" (0, 1 or 2; default 1) and
// "shareTarget" in the next frame.
class LocalShareSheet : public IShareSheet {
 public:
  LocalShareSheet();
  ~LocalShareSheet() override;
  void Share(const ShareRequest& request, ShareCallback onComplete) override;

 private:
  ShareResult m_result = ShareResult::Shared;
  std::string m_target;
  int m_count = 0;
  std::unique_ptr<ServiceRecord> m_record;
};

// Keeps each request, with the bytes of its file as they were when it was shared, until
// the test completes it.
class FakeShareSheet : public IShareSheet {
 public:
  struct Request {
    ShareRequest request;
    std::vector<uint8_t> fileBytes;  // empty for a text share or a file that was not there
  };

  void Share(const ShareRequest& request, ShareCallback onComplete) override;
  // Answers the oldest request not answered yet; false when there is none.
  bool Complete(ShareResult result, const std::string& target);
  int pending() const { return static_cast<int>(m_callbacks.size()); }

  std::vector<Request> requests;

 private:
  std::deque<ShareCallback> m_callbacks;
};
