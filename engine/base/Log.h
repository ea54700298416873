#pragma once
// The engine's debug log: printf-style lines to stderr and, when set, to a log file.
#include <cstdarg>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

/// Writes one line (a newline is added). Thread safe.
void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logv(LogLevel level, const char* format, va_list args);

/// Sends every later line to `path` as well (appending); an empty path stops that.
bool setLogFile(const std::string& path);
/// Lines below `level` are dropped (default Info; Debug lines are for development).
void setLogLevel(LogLevel level);

}  // namespace eng

#define ENG_LOGD(...) ::eng::log(::eng::LogLevel::Debug, __VA_ARGS__)
#define ENG_LOGI(...) ::eng::log(::eng::LogLevel::Info, __VA_ARGS__)
#define ENG_LOGW(...) ::eng::log(::eng::LogLevel::Warning, __VA_ARGS__)
#define ENG_LOGE(...) ::eng::log(::eng::LogLevel::Error, __VA_ARGS__)
