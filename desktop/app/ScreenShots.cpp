#include "desktop/app/ScreenShots.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace embervale::desktop {
namespace {

// A field needs a few seconds before its first monsters are in view; it never stands still,
// so its picture is taken then, with no transition running.
constexpr double kBattleSettle = 3.0;
// A hub tab and the result screen count as settled as soon as nothing on them moves.
constexpr double kTabSettle = 0.0;
constexpr double kResultSettle = 0.0;

std::string stageName(const char* kind, const nlohmann::json& event) {
    char name[32];
    snprintf(name, sizeof name, "%s%02d", kind, event.value("stage", 0) + 1);
    return name;
}

}  // namespace

ScreenShots::ScreenShots(std::string dir, Capture capture, Probe probe)
    : dir_(std::move(dir)), capture_(std::move(capture)), probe_(std::move(probe)) {
    std::error_code error;
    std::filesystem::create_directories(dir_, error);
    ready_ = std::filesystem::is_directory(dir_, error);
    if (!ready_) {
        ENG_LOGE("shots: cannot make the folder %s (%s); the run goes on without pictures",
                 dir_.c_str(), error.message().c_str());
    }
}

ScreenShots::~ScreenShots() {
    // A picture still waiting out its second when the run ends: nothing came up over it.
    if (held_) keepHeld();
    written();
}

int ScreenShots::written() {
    for (const Writing& picture : writing_) {
        if (picture.write.wait()) {
            ++written_;
        } else {
            ENG_LOGE("shots: %s was not written", picture.path.c_str());
        }
    }
    writing_.clear();
    return written_;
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
    if (held_) {
        // The screen had settled and went before anything came up over it: its picture stands.
        keepHeld();
    } else if (!pending_.empty()) {
        // A screen that went before it settled stays new for the next time it shows.
        seen_.erase(pending_);
    }
    pending_ = screen.name;
    due_ = event.value("t", 0.0) + screen.settle;
}

void ScreenShots::tick(double now) {
    if (pending_.empty() || now < due_) return;
    const Look look = probe_ ? probe_() : Look{};
    if (held_) {
        if (look.overlays > 0) {
            dropHeld();  // an alert came up: the screen is taken again once it has gone
        } else if (now - heldAt_ >= kLookAhead) {
            keepHeld();
        }
        return;
    }
    if (!look.settled || look.overlays > 0) return;
    held_ = capture_();
    if (!held_) {
        ENG_LOGE("shots: cannot draw the picture of %s", pending_.c_str());
        pending_.clear();
        return;
    }
    heldAt_ = now;
}

void ScreenShots::keepHeld() {
    char number[16];
    snprintf(number, sizeof number, "%02d-", ++numbered_);
    const std::string path = (std::filesystem::path(dir_) / (number + pending_ + ".png")).string();
    pending_.clear();
    ENG_LOGI("shots: %s (drawn at %.3f s)", path.c_str(), heldAt_);
    // A write that fails says so in the log (the file and why); the run goes on.
    eng::ImageWriter::Pending write = eng::ImageWriter::getInstance()->write(
        std::move(held_), path, eng::ImageFormat::PNG, false);
    writing_.push_back({path, std::move(write)});
    held_.reset();
}

void ScreenShots::dropHeld() { held_.reset(); }

}  // namespace embervale::desktop
