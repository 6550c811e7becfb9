#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/application.h"

// The device's network reachability. Main thread.
class IReachability {
 public:
  virtual ~IReachability() = default;
  virtual engine::NetworkReachability Current() = 0;
};

class FakeReachability;
struct ServiceFile;

// The reachability service of the current world. The internet gate (CheckNoInternet) calls
// Poll once a frame, which keeps engine::Application::internetReachability() current for
// everyone else.
class Reachability {
 public:
  static IReachability& Current();
  // Replaces the current world's service; null goes back to the default.
  static void Install(std::unique_ptr<IReachability> reachability);
  // The current service when it is the test fake; null otherwise.
  static FakeReachability* Fake();
  // Asks the service and hands the answer to engine::Application; answers it.
  static engine::NetworkReachability Poll();

  // "none", "carrier", "wifi" (case ignored); false for anything else.
  static bool Parse(const std::string& text, engine::NetworkReachability& out);
};

// The desktop: "network.json" in the services folder says {"reachability": "wifi"} (or
// "carrier", or "none"). The file is looked at again at most once a second of real time and
// re-read when it changed, so a person can take the game offline while it runs. No file
// means wifi. A bad file (or a folder, a FIFO... in its place) logs one error until it
// changes, and counts as reachable: a desktop that answers at all is on a network, and a
// typing slip must not lock the player behind the internet gate.
class LocalReachability : public IReachability {
 public:
  LocalReachability();  // main thread
  engine::NetworkReachability Current() override;

 private:
  void Load(const ServiceFile& file);

  std::filesystem::path m_path;
  engine::NetworkReachability m_value = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  double m_lastCheck = 0.0;
  bool m_checked = false;
  bool m_loaded = false;
  std::optional<std::string> m_text;  // what was there when last looked at; none when nothing
};

// Answers what the test set; reachable over wifi until then.
class FakeReachability : public IReachability {
 public:
  engine::NetworkReachability Current() override {
    ++queries;
    return value;
  }
  void Set(engine::NetworkReachability reachability) { value = reachability; }

  engine::NetworkReachability value = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  int queries = 0;
};
