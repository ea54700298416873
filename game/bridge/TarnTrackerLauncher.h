#pragma once
// The host's analytics (desktop: an event log file).
#include <string>

class TarnTrackerLauncher {
public:
    static constexpr const char* kClassPath = "net/kestrel/gamekit/Tarn/Tracker/TarnTracker";

    /// One event: a category ("Event", "ContentView") and three texts.
    static void trackLog(const std::string& category, const std::string& a, const std::string& b,
                         const std::string& c);
};
