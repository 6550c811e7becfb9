/*
 * Answers how the network can be reached and passes the answer on to the engine. Poll asks the
 * slot's service, and on a desktop that service takes its answer from a small settings file.
 * Between checks the last answer is repeated, so frequent polling costs little.
 */
#include "platform/reachability.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/time.h"
#include "platform/service_config.h"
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

// After a check at 10.0 s, calls before 11.0 s return the held value without touching the disk.
engine::NetworkReachability LocalReachability::Current() {
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  // m_checked lets the first call through even when the clock still reads less than one interval.
  if (m_checked && now - m_lastCheck < kCheckInterval) return m_value;
  m_checked = true;
  m_lastCheck = now;

  // A tiny file, read whole: comparing its text sees every edit, even two within one tick of
  // the file system's clock.
  std::optional<std::string> text = engine::File::Exists(m_path) ? engine::File::ReadAllText(m_path) : std::nullopt;
  // A missing file equals the initial empty m_text, so m_loaded is what makes the first check call
  // Load.
  if (!m_loaded || text != m_text) {
    m_loaded = true;
    // Stored before Load, so a bad file is not reported again until its text changes.
    m_text = std::move(text);
    Load();
  }
  return m_value;
}

void LocalReachability::Load() {
  // Set first, so that each early return below leaves the network reachable.
  m_value = kReachable;
  if (!m_text) return;
  const ServiceConfig config = ServiceConfig::ReadFile(m_path);
  if (!config.ok()) return;
  const std::string text = config.Text("reachability", "wifi");
  if (!Reachability::Parse(text, m_value)) {
    m_value = kReachable;
    engine::Debug::LogError("Service settings " + m_path.string() + ": \"reachability\" is \"" + text +
                            "\", not \"none\", \"carrier\" or \"wifi\"; the network counts as reachable");
  }
}
