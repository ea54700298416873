#pragma once
// Analytics events on the desktop: one JSON object per line appended to "analytics.log" in the
// writable directory: {"time": seconds since 1970, "category": ..., "a": ..., "b": ..., "c": ...}.
#include <ctime>
#include <string>

namespace embervale::desktop {

class AnalyticsLog {
public:
    static constexpr const char* kFileName = "analytics.log";

    /// Appends to "<dir>analytics.log" (`dir` ends with a separator).
    explicit AnalyticsLog(std::string dir);

    /// One event line; false, logged, when the file cannot be written.
    bool append(time_t when, const std::string& category, const std::string& a,
                const std::string& b, const std::string& c);

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace embervale::desktop
