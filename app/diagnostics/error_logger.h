#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/diagnostics/debug_mode_flag.h"
#include "engine/core/debug.h"

// Appends the engine log's errors and exceptions to a daily text file in the data folder
// and, in development builds, shows them as toasts. Log messages may arrive on any thread:
// the file sink is serialised, and toasts are shown from the main-thread queue (the next
// frame). Whatever the logger itself logs while it writes or shows a message
// (the "Message logged to" note, a missing toast template, a full disk) is not fed back
// into it, so it can never loop.
class ErrorLogger {
 public:
  struct LogSetting {
    std::vector<engine::LogType> logTypesIncluded{engine::LogType::Error, engine::LogType::Exception};
    DebugModeFlag logFlag = DebugModeFlag::Always;
    DebugModeFlag showToastFlag = DebugModeFlag::DevBuild;

    LogSetting() = default;
    LogSetting(std::vector<engine::LogType> types, DebugModeFlag log, DebugModeFlag showToast)
        : logTypesIncluded(std::move(types)), logFlag(log), showToastFlag(showToast) {}
  };

  static constexpr float kToastSeconds = 5.f;

  // Subscribes the file sink and the toasts by the setting's flags, and detaches both when
  // the application quits or the world ends. A second call replaces the first one's
  // subscriptions.
  static void Initialize();
  static void Initialize(LogSetting setting);

  static LogSetting logSetting();
  static std::vector<engine::LogType> LogTypesIncluded();
  static void SetLogTypesIncluded(std::vector<engine::LogType> types);

  static void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
  static void ShowToast(const std::string& logString, const std::string& stackTrace, engine::LogType type);

  // "yyyy-MM-dd HH:mm:ssZ: message\nLog type: Error.\nStack trace:\n...\n" at local time.
  static std::string CombineLogString(const std::string& logString, const std::string& stackTrace,
                                      engine::LogType type);
  // Today's file: "<data folder>/log_yyyyMMdd.txt".
  static std::filesystem::path LogFilePath();
  // Appends `msg` and a line break to today's file, then logs "Message logged to <path>".
  // Any thread; answers false when the file could not be written (that message is lost).
  static bool LogToTextFile(const std::string& msg);

  static bool IsLogging();
  static bool IsShowingToasts();
};
