#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The numbers are the ones the error logger writes into its file.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// A listener subscription; unsubscribes when destroyed.
class LogSubscription {
 public:
  LogSubscription() = default;
  explicit LogSubscription(int id) : m_id(id) {}
  LogSubscription(LogSubscription&& other) noexcept : m_id(other.m_id) { other.m_id = 0; }
  LogSubscription& operator=(LogSubscription&& other) noexcept;
  LogSubscription(const LogSubscription&) = delete;
  LogSubscription& operator=(const LogSubscription&) = delete;
  ~LogSubscription();
  void Reset();
  bool Active() const { return m_id != 0; }

 private:
  int m_id = 0;
};

// Process-wide log. Safe to call from any thread; listeners run on the calling thread.
class Debug {
 public:
  using Listener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(std::string_view message);
  static void LogException(const std::exception& e);
  static void LogAssertion(std::string_view message);
  // Logs an assertion failure when the condition is false; returns the condition.
  static bool Assert(bool condition, std::string_view message = "Assertion failed");

  [[nodiscard]] static LogSubscription Subscribe(Listener listener);

  // Lowest severity printed to stderr: Log prints everything, Error prints errors,
  // asserts and exceptions only. Tests quieten the console this way.
  static void SetConsoleLevel(LogType lowest);
  static void SetConsoleEnabled(bool enabled);

  // True in development builds; the game unlocks its test shortcuts with it.
  static bool isDebugBuild();
  static void SetDebugBuild(bool debug);

 private:
  friend class LogSubscription;
  static void Write(LogType type, std::string_view message);
  static void Unsubscribe(int id);
};

}  // namespace engine
