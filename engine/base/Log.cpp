/*
 * Formats each message into a stack buffer, then writes it to stderr and the optional file under
 * one mutex. setLogFile takes the same mutex, so the file cannot be closed between the check and
 * the write.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex gLogMutex;
FILE* gLogFile = nullptr;
LogLevel gLevel = LogLevel::Info;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void logv(LogLevel level, const char* format, va_list args) {
    if (level < gLevel) return;
    // Longer messages are cut to 4095 characters plus the terminator.
    char buffer[4096];
    vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::mutex> lock(gLogMutex);
    fprintf(stderr, "[%s] %s\n", levelName(level), buffer);
    if (gLogFile) {
        fprintf(gLogFile, "[%s] %s\n", levelName(level), buffer);
        fflush(gLogFile);
    }
}

void log(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(level, format, args);
    va_end(args);
}

bool setLogFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    // The old file is closed before the path is looked at, so a failed open leaves logging to
    // stderr alone.
    if (gLogFile) {
        fclose(gLogFile);
        gLogFile = nullptr;
    }
    if (path.empty()) return true;
    gLogFile = fopen(path.c_str(), "a");
    return gLogFile != nullptr;
}

void setLogLevel(LogLevel level) { gLevel = level; }

}  // namespace eng
