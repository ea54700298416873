#include "desktop/app/ScreenShots.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace embervale::desktop {
namespace {

// A field needs a few seconds before its first monsters are in view; a hub tab only its slide.
constexpr double kBattleSettle = 3.0;
constexpr double kTabSettle = 0.6;
// The result screen counts its numbers up for about five seconds.
constexpr double kResultSettle = 4.0;

std::string stageName(const char* kind, const nlohmann::json& event) {
    char name[32];
    snprintf(name, sizeof name, "%s%02d", kind, event.value("stage", 0) + 1);
    return name;
}

}  // namespace

ScreenShots::ScreenShots(std::string dir, Capture capture)
    : dir_(std::move(dir)), capture_(std::move(capture)) {
    std::error_code error;
    std::filesystem::create_directories(dir_, error);
    ready_ = std::filesystem::is_directory(dir_, error);
    if (!ready_) {
        ENG_LOGE("shots: cannot make the folder %s (%s); the run goes on without pictures",
                 dir_.c_str(), error.message().c_str());
    }
}

ScreenShots::Screen ScreenShots::screenOf(const nlohmann::json& event) {
    const std::string ev = event.value("ev", "");
    if (ev == "tab") return {"hub-" + event.value("screen", std::string("tab")), kTabSettle};
    if (ev == "result") return {"result", kResultSettle};
    if (ev == "scene" && event.value("class", "") == "MainScene") {
        return {stageName(event.value("boss", false) ? "boss" : "stage", event), kBattleSettle};
    }
    return {};
}

void ScreenShots::onEvent(const nlohmann::json& event) {
    if (!ready_) return;
    Screen screen = screenOf(event);
    if (screen.name.empty() || !seen_.insert(screen.name).second) return;
    // A screen that follows before the previous picture was due replaces it: that one has gone,
    // and stays new for the next time it shows.
    if (!pending_.empty()) seen_.erase(pending_);
    pending_ = screen.name;
    due_ = event.value("t", 0.0) + screen.settle;
}

void ScreenShots::tick(double now) {
    if (pending_.empty() || now < due_) return;
    char number[16];
    snprintf(number, sizeof number, "%02d-", written_ + 1);
    const std::string path = (std::filesystem::path(dir_) / (number + pending_ + ".png")).string();
    pending_.clear();
    if (!capture_(path)) {
        ENG_LOGE("shots: cannot write %s", path.c_str());
        return;
    }
    ++written_;
    ENG_LOGI("shots: %s", path.c_str());
}

}  // namespace embervale::desktop
