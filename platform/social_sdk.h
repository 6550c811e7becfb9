#pragma once

#include <functional>
#include <memory>
#include <vector>

class ServiceRecord;
class ServiceWorker;

// The social network's SDK the game starts at the Start tap. Its only use here is the
// application's event reporting, which may be switched on once the SDK is initialised.
// Completions of Init arrive on the main thread.
class ISocialSdk {
 public:
  virtual ~ISocialSdk() = default;
  // Starts the SDK; `onInitComplete` runs once it is up (also when it already was).
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual bool IsInitialized() const = 0;
  // Switches on the application's event reporting; ignored before Init has completed.
  virtual void ActivateApp() = 0;
};

class FakeSocialSdk;

// The social SDK of the current world. Main thread.
class SocialSdk {
 public:
  static ISocialSdk& Current();
  // Replaces the current world's SDK; null goes back to the default.
  static void Install(std::unique_ptr<ISocialSdk> sdk);
  // The current SDK when it is the test fake; null otherwise.
  static FakeSocialSdk* Fake();
};

// The desktop's stand-in, set by "social.json" in the services folder: "initSeconds" (how
// long initialising takes, default 0). A bad file leaves the SDK never initialising. Init and
// activation are written to "social.jsonl". Made on the main thread.
class LocalSocialSdk : public ISocialSdk {
 public:
  LocalSocialSdk();
  ~LocalSocialSdk() override;

  void Init(std::function<void()> onInitComplete) override;
  bool IsInitialized() const override;
  void ActivateApp() override;

  double initSeconds() const { return m_initSeconds; }
  // Tests: waits until the worker has answered everything asked so far.
  bool WaitIdle(double timeoutSeconds);

 private:
  struct State;
  double m_initSeconds = 0.0;
  bool m_broken = false;
  std::shared_ptr<State> m_state;
  std::shared_ptr<ServiceRecord> m_record;
  std::unique_ptr<ServiceWorker> m_worker;  // declared last: joined before the rest goes
};

// Remembers every Init; the test completes them with CompleteInit.
class FakeSocialSdk : public ISocialSdk {
 public:
  void Init(std::function<void()> onInitComplete) override;
  bool IsInitialized() const override { return m_initialized; }
  void ActivateApp() override;

  // Marks the SDK initialised and runs every waiting completion, oldest first. False when
  // none waits.
  bool CompleteInit();
  int pendingInits() const { return static_cast<int>(m_pending.size()); }

  int initCount = 0;
  int activateCount = 0;  // activations after the SDK was initialised

 private:
  bool m_initialized = false;
  std::vector<std::function<void()>> m_pending;
};
