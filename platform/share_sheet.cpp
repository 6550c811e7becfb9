/*
 * Stands in for the system's share dialog. The local sheet copies the shared file beside its
 * record, writes what was shared and hands the configured result to the main-thread queue. The
 * fake stores each request with its callback until a test completes it. Both deal with the file
 * inside Share, so the caller's file is not needed for the later answer.
 */
#include "platform/share_sheet.h"

#include <fstream>
#include <iterator>

#include "engine/core/debug.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "platform/outreach_settings.h"
#include "platform/service_record.h"
#include "platform/service_slot.h"

namespace {

ServiceSlot<IShareSheet, LocalShareSheet, FakeShareSheet> g_slot;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives the same empty list as an empty file.
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

IShareSheet& ShareSheet::Current() { return g_slot.Current(); }
void ShareSheet::Install(std::unique_ptr<IShareSheet> sheet) { g_slot.Install(std::move(sheet)); }
FakeShareSheet* ShareSheet::Fake() { return g_slot.CurrentFake(); }

LocalShareSheet::LocalShareSheet() : m_record(std::make_unique<ServiceRecord>("shares.jsonl")) {
  const nlohmann::ordered_json* standIn = OutreachSettings::StandIn();
  if (standIn == nullptr) return;
  const ServiceConfig& config = OutreachSettings::Config();
  const int64_t result = config.Integer(*standIn, "shareResult", 1);
  // The range is tested before the cast, so a setting such as 5 never becomes a ShareResult;
  // m_result is then left as it was.
  if (result >= 0 && result <= 2)
    m_result = static_cast<ShareResult>(result);
  else
    engine::Debug::LogWarning("Services: " + config.path().string() + ": \"shareResult\" is not 0, 1 or 2; 1 is used");
  m_target = config.Text(*standIn, "shareTarget", m_target);
}

LocalShareSheet::~LocalShareSheet() = default;

void LocalShareSheet::Share(const ShareRequest& request, ShareCallback onComplete) {
  nlohmann::ordered_json entry = {{"subject", request.subject}, {"title", request.title}, {"text", request.text}};
  if (!request.file.empty()) {
    const std::filesystem::path folder = m_record->path().parent_path() / "shared";
    // The running number keeps shares of the same file name apart, as in 1_card.png and
    // 2_card.png. It belongs to this sheet, so a later sheet can reach a name already on disk,
    // which overwrite_existing allows.
    const std::filesystem::path copy =
        folder / (std::to_string(++m_count) + "_" + request.file.filename().string());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::copy_file(request.file, copy, std::filesystem::copy_options::overwrite_existing, error);
    // copy_file sets `error` anew, so this tests the copy alone; a folder that could not be made
    // shows up here as a failed copy. The share still goes on with its configured result, and the
    // record names the original file.
    if (error) {
      engine::Debug::LogError("ShareSheet: could not copy " + request.file.string() + ": " + error.message());
      entry["file"] = request.file.string();
      entry["copied"] = false;
    } else {
      entry["file"] = copy.string();
    }
  }
  entry["result"] = static_cast<int>(m_result);
  entry["target"] = m_target;
  m_record->Append(entry);
  engine::Debug::Log("ShareSheet: shared \"" + request.subject + "\"" +
                     (request.file.empty() ? std::string() : " with " + request.file.filename().string()));
  // The record is already written, so a share without a callback is logged like the others.
  if (!onComplete) return;
  // The task carries its own copies of the result and target, so the callback does not depend on
  // the sheet still existing.
  engine::World::Get().mainThreadQueue().Post(
      [onComplete = std::move(onComplete), result = m_result, target = m_target] { onComplete(result, target); });
}

void FakeShareSheet::Share(const ShareRequest& request, ShareCallback onComplete) {
  // The bytes are read now, so a test can check them even if the file is changed or deleted after
  // the call.
  requests.push_back({request, request.file.empty() ? std::vector<uint8_t>{} : ReadBytes(request.file)});
  m_callbacks.push_back(std::move(onComplete));
}

bool FakeShareSheet::Complete(ShareResult result, const std::string& target) {
  if (m_callbacks.empty()) return false;
  // Taken off the queue before it runs, so a callback that shares again adds a new entry behind
  // those still waiting.
  ShareCallback callback = std::move(m_callbacks.front());
  m_callbacks.pop_front();
  if (callback) callback(result, target);
  return true;
}
