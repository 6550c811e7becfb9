#include "app/diagnostics/error_logger.h"

#include <algorithm>
#include <mutex>

#include "app/diagnostics/debug_manager.h"
#include "app/diagnostics/toast_message.h"
#include "engine/core/clock.h"
#include "engine/core/date_time.h"
#include "engine/core/event.h"
#include "engine/core/file.h"
#include "engine/core/main_thread.h"
#include "engine/core/world.h"

namespace {

struct State {
  std::mutex mutex;
  ErrorLogger::LogSetting setting;
  engine::LogSubscription fileSubscription;
  engine::LogSubscription toastSubscription;
  engine::Subscription quitSubscription;
  uint64_t worldSerial = 0;  // the world that initialised the logger
};

State& Shared() {
  static State* state = new State();  // never destroyed: messages may arrive during static teardown
  return *state;
}

// The file sink is one file per day shared by every thread.
std::mutex& FileMutex() {
  static std::mutex* mutex = new std::mutex();
  return *mutex;
}

thread_local bool t_writingFile = false;

struct FlagScope {
  explicit FlagScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
  ~FlagScope() { m_flag = m_previous; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;
  bool& m_flag;
  bool m_previous;
};

// The world the logger belongs to, or null once it has ended (a listener left behind by an
// ended world must not touch the next one's folders).
engine::World* OwnWorld() {
  engine::World* world = engine::World::Current();
  if (world == nullptr) return nullptr;
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  return state.worldSerial == world->serial() ? world : nullptr;
}

bool Included(engine::LogType type) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  const auto& types = state.setting.logTypesIncluded;
  return std::find(types.begin(), types.end(), type) != types.end();
}

struct Detached {
  engine::LogSubscription file;
  engine::LogSubscription toast;
  engine::Subscription quit;
};

// Takes the subscriptions out under the lock; they end when the caller drops them, outside it.
Detached Detach(State& state) {
  Detached out;
  out.file = std::move(state.fileSubscription);
  out.toast = std::move(state.toastSubscription);
  out.quit = std::move(state.quitSubscription);
  return out;
}

// Detaches from the log and forgets the setting, when the logger still belongs to `world`.
void Forget(uint64_t world) {
  State& state = Shared();
  Detached previous;
  std::lock_guard lock(state.mutex);
  if (state.worldSerial != world) return;
  previous = Detach(state);
  state.setting = ErrorLogger::LogSetting();
  state.worldSerial = 0;
}

}  // namespace

void ErrorLogger::Initialize() { Initialize(LogSetting()); }

void ErrorLogger::Initialize(LogSetting setting) {
  engine::World& world = engine::World::Get();
  const bool log = DebugManager::CheckDebugFlag(setting.logFlag);
  const bool toast = DebugManager::CheckDebugFlag(setting.showToastFlag);
  State& state = Shared();
  Detached previous;
  {
    std::lock_guard lock(state.mutex);
    previous = Detach(state);
    state.setting = std::move(setting);
    state.worldSerial = world.serial();
  }
  Detached next;
  if (log) next.file = engine::Debug::Subscribe(&ErrorLogger::HandleLog);
  if (toast) next.toast = engine::Debug::Subscribe(&ErrorLogger::ShowToast);
  const uint64_t serial = world.serial();
  next.quit = world.app().quitting.Subscribe([serial] { Forget(serial); });
  // The logger belongs to the world: one that ends without quitting leaves nothing behind.
  world.AddStateRelease([serial] { Forget(serial); });
  std::lock_guard lock(state.mutex);
  state.fileSubscription = std::move(next.file);
  state.toastSubscription = std::move(next.toast);
  state.quitSubscription = std::move(next.quit);
}

ErrorLogger::LogSetting ErrorLogger::logSetting() {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  return state.setting;
}

std::vector<engine::LogType> ErrorLogger::LogTypesIncluded() { return logSetting().logTypesIncluded; }

void ErrorLogger::SetLogTypesIncluded(std::vector<engine::LogType> types) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  state.setting.logTypesIncluded = std::move(types);
}

void ErrorLogger::HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
  if (t_writingFile || !Included(type) || OwnWorld() == nullptr) return;
  LogToTextFile(CombineLogString(logString, stackTrace, type));
}

void ErrorLogger::ShowToast(const std::string& logString, const std::string&, engine::LogType type) {
  if (ToastMessage::IsShowingOnThisThread() || !Included(type) || OwnWorld() == nullptr) return;
  // Shown from the main-thread queue, also when logged on the main thread: an error can be
  // logged off the main thread, in the middle of building a scene, or while the world is
  // being torn down, and none of those may build a window there and then.
  engine::MainThread::Post([logString] { ToastMessage::ShowMessage(logString, kToastSeconds); });
}

std::string ErrorLogger::CombineLogString(const std::string& logString, const std::string& stackTrace,
                                          engine::LogType type) {
  engine::World* world = engine::World::Current();
  engine::DateTime now = world != nullptr ? world->wallClock().LocalNow() : engine::DateTime();
  return now.Format("yyyy-MM-dd HH:mm:ss") + "Z: " + logString + "\nLog type: " + engine::LogTypeName(type) +
         ".\nStack trace:\n" + stackTrace + "\n";
}

std::filesystem::path ErrorLogger::LogFilePath() {
  engine::World& world = engine::World::Get();
  return world.config().dataPath / ("log_" + world.wallClock().LocalNow().Format("yyyyMMdd") + ".txt");
}

bool ErrorLogger::LogToTextFile(const std::string& msg) {
  if (engine::World::Current() == nullptr) return false;
  FlagScope guard(t_writingFile);
  const std::filesystem::path path = LogFilePath();
  bool written = false;
  {
    std::lock_guard lock(FileMutex());
    written = engine::File::AppendAllText(path, msg + "\n");
  }
  if (written) engine::Debug::Log("Message logged to " + path.string());
  return written;
}

bool ErrorLogger::IsLogging() {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  return state.fileSubscription.Active();
}

bool ErrorLogger::IsShowingToasts() {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  return state.toastSubscription.Active();
}
