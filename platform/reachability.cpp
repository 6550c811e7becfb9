#include "platform/reachability.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "platform/service_config.h"
#include "platform/service_file.h"
#include "platform/service_slot.h"

namespace {

ServiceSlot<IReachability, LocalReachability, FakeReachability> g_slot;

constexpr double kCheckInterval = 1.0;
constexpr engine::NetworkReachability kReachable = engine::NetworkReachability::ReachableViaLocalAreaNetwork;

}  // namespace

IReachability& Reachability::Current() { return g_slot.Current(); }

void Reachability::Install(std::unique_ptr<IReachability> reachability) { g_slot.Install(std::move(reachability)); }

FakeReachability* Reachability::Fake() { return g_slot.CurrentFake(); }

engine::NetworkReachability Reachability::Poll() {
  const engine::NetworkReachability now = Current().Current();
  // The engine is told only when the answer differs from what it already holds.
  if (engine::Application::internetReachability() != now) engine::Application::SetInternetReachability(now);
  return now;
}

// On false, `out` keeps its old value. "WiFi" is lowered to "wifi" and accepted; " wifi" with a
// space is not.
bool Reachability::Parse(const std::string& text, engine::NetworkReachability& out) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "none") {
    out = engine::NetworkReachability::NotReachable;
  } else if (lower == "carrier") {
    out = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
  } else if (lower == "wifi") {
    out = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  } else {
    return false;
  }
  return true;
}

LocalReachability::LocalReachability() : m_path(ServiceConfig::Folder() / "network.json") {}

engine::NetworkReachability LocalReachability::Current() {
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (m_checked && now - m_lastCheck < kCheckInterval) return m_value;
  m_checked = true;
  m_lastCheck = now;

  // A tiny file, read whole: comparing its text sees every edit, even two within one tick of
  // the file system's clock. What is not a file is told apart by what is in the way, so that
  // each change is reported once.
  const ServiceFile file = ServiceFile::Read(m_path);
  std::optional<std::string> seen;
  if (file.read()) seen = "file:" + file.text;
  if (file.unusable()) seen = "unusable:" + file.problem;
  if (!m_loaded || seen != m_text) {
    m_loaded = true;
    m_text = std::move(seen);
    Load(file);
  }
  return m_value;
}

void LocalReachability::Load(const ServiceFile& file) {
  m_value = kReachable;
  if (file.status == ServiceFile::Status::Missing) return;
  if (file.unusable()) {
    engine::Debug::LogError("Service settings " + m_path.string() + " " + file.problem +
                            "; the network counts as reachable");
    return;
  }
  const ServiceConfig config = ServiceConfig::ReadFile(m_path);
  if (!config.ok()) return;
  const std::string text = config.Text("reachability", "wifi");
  if (!Reachability::Parse(text, m_value)) {
    m_value = kReachable;
    engine::Debug::LogError("Service settings " + m_path.string() + ": \"reachability\" is \"" + text +
                            "\", not \"none\", \"carrier\" or \"wifi\"; the network counts as reachable");
  }
}
