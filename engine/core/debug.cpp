/*
 * Sends each log message to stderr and to the subscribed listeners. The public logging calls all
 * end in Write, which reads one process-wide state: atomics for the settings, and a mutex for the
 * listener list. A LogSubscription holds only an id and gives it back through Unsubscribe, with id
 * 0 meaning that it holds nothing.
 */
#include "engine/core/debug.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  // Shared ownership lets Write finish calling a listener that is unsubscribed meanwhile, even by
  // itself.
  std::vector<std::pair<int, std::shared_ptr<Debug::Listener>>> listeners;
  int nextId = 1;
  std::atomic<bool> consoleEnabled{true};
  std::atomic<int> consoleRank{0};
#ifdef NDEBUG
  std::atomic<bool> debugBuild{false};
#else
  std::atomic<bool> debugBuild{true};
#endif
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging may run during static teardown
  return *state;
}

// Rank by severity, 0 = least severe.
int Rank(LogType type) {
  switch (type) {
    case LogType::Log: return 0;
    case LogType::Warning: return 1;
    // Error, Assert and Exception share the top rank, so a console level set to one of them lets
    // all three through.
    default: return 2;
  }
}

std::string CaptureStackTrace() {
  // Deeper stacks are cut to the innermost 32 frames, of which the first three are then skipped.
  void* frames[32];
  int count = backtrace(frames, 32);
  char** symbols = backtrace_symbols(frames, count);
  std::string trace;
  if (symbols != nullptr) {
    for (int i = 3; i < count; ++i) {  // skip the logger's own frames
      trace += symbols[i];
      trace += '\n';
    }
    // backtrace_symbols returns one allocated block holding the strings too, so only the outer
    // pointer is freed.
    free(symbols);
  }
  return trace;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

LogSubscription& LogSubscription::operator=(LogSubscription&& other) noexcept {
  if (this != &other) {
    // Ends the subscription held so far; overwriting its id would leave that listener registered
    // with no handle to remove it.
    Reset();
    m_id = other.m_id;
    other.m_id = 0;
  }
  return *this;
}

LogSubscription::~LogSubscription() { Reset(); }

void LogSubscription::Reset() {
  if (m_id != 0) Debug::Unsubscribe(m_id);
  m_id = 0;
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(std::string_view message) { Write(LogType::Exception, message); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }
void Debug::LogAssertion(std::string_view message) { Write(LogType::Assert, message); }

bool Debug::Assert(bool condition, std::string_view message) {
  if (!condition) Write(LogType::Assert, message);
  return condition;
}

LogSubscription Debug::Subscribe(Listener listener) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  int id = state.nextId++;
  state.listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return LogSubscription(id);
}

void Debug::Unsubscribe(int id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Debug::SetConsoleLevel(LogType lowest) { State().consoleRank = Rank(lowest); }
void Debug::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }
bool Debug::isDebugBuild() { return State().debugBuild; }
void Debug::SetDebugBuild(bool debug) { State().debugBuild = debug; }

void Debug::Write(LogType type, std::string_view message) {
  LogState& state = State();
  // An owned copy gives the terminating zero that fprintf needs and the std::string that listeners
  // take.
  std::string text(message);
  std::string trace;
  // Taken whether or not the console prints, because listeners receive it too. Logs and warnings
  // pass an empty trace, which spares them the cost.
  if (Rank(type) == 2) trace = CaptureStackTrace();
  if (state.consoleEnabled && Rank(type) >= state.consoleRank) {
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), text.c_str());
  }
  // A snapshot fixes who hears this message: a listener added during the run waits for the next
  // one, and one removed during the run is still called.
  std::vector<std::shared_ptr<Listener>> listeners;
  {
    std::lock_guard lock(state.mutex);
    for (const auto& entry : state.listeners) listeners.push_back(entry.second);
  }
  // Listeners run outside the lock so that one may log or unsubscribe.
  for (const auto& listener : listeners) (*listener)(text, trace, type);
}

}  // namespace engine
