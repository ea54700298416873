#include "desktop/host/AnalyticsLog.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace embervale::desktop {

AnalyticsLog::AnalyticsLog(std::string dir) : path_(std::move(dir) + kFileName) {}

bool AnalyticsLog::append(time_t when, const std::string& category, const std::string& a,
                          const std::string& b, const std::string& c) {
    nlohmann::ordered_json event;
    event["time"] = static_cast<int64_t>(when);
    event["category"] = category;
    event["a"] = a;
    event["b"] = b;
    event["c"] = c;
    // Texts from game data are not trusted to be UTF-8; a bad byte must not lose the event.
    const std::string line =
        event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    FILE* file = std::fopen(path_.c_str(), "ab");
    if (!file) {
        ENG_LOGW("Analytics: cannot open %s; event %s/%s not kept", path_.c_str(), category.c_str(),
                 a.c_str());
        return false;
    }
    // One write of the whole line, so a crash leaves at most a cut-off last line.
    const bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed) ENG_LOGW("Analytics: writing %s failed", path_.c_str());
    return ok && closed;
}

}  // namespace embervale::desktop
