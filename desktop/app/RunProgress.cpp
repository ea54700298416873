/*
 * Turns trace events into short timed lines and keeps the tallies for a closing summary. onEvent()
 * counts first, then prints what lineFor() makes of the event; text that describe() leaves empty
 * means no line.
 */
#include "desktop/app/RunProgress.h"

#include <algorithm>

namespace embervale::desktop {
namespace {

// Fractions are cut and minutes do not roll over into hours: 83.9 gives [01:23] and 3725 gives
// [62:05].
std::string clock(double t) {
    char text[32];
    const long s = static_cast<long>(t);
    snprintf(text, sizeof text, "[%02ld:%02ld] ", s / 60, s % 60);
    return text;
}

// Stage indices run from 0; players count from 1.
int shownStage(const nlohmann::json& event) { return event.value("stage", 0) + 1; }

// A missing field takes the default given to value(), so an event without "ev" ends in the last
// branch. The event must be a JSON object, as value() throws on other kinds.
std::string describe(const nlohmann::json& e) {
    const std::string ev = e.value("ev", "");
    char text[160];
    if (ev == "scene" && e.value("class", "") == "MainScene") {
        snprintf(text, sizeof text,
                 e.value("boss", false) ? "stage %d: boss reached" : "stage %d entered",
                 shownStage(e));
    } else if (ev == "clearStage") {
        snprintf(text, sizeof text, "stage %d: boss beaten", shownStage(e));
    } else if (ev == "gameClear") {
        snprintf(text, sizeof text, "the last boss is beaten: all stages cleared");
    } else if (ev == "defeat") {
        snprintf(text, sizeof text, "stage %d: defeated %s at %d m", shownStage(e),
                 e.value("boss", false) ? "by the boss" : "on the field", e.value("meter", 0));
    } else if (ev == "result") {
        snprintf(text, sizeof text, "result: %lld G, %lld exp, %d monsters", e.value("gold", 0LL),
                 e.value("exp", 0LL), e.value("monsters", 0));
    } else if (ev == "tab") {
        snprintf(text, sizeof text, "hub: %s", e.value("screen", std::string("?")).c_str());
    } else {
        return {};
    }
    return text;
}

}  // namespace

std::string RunProgress::lineFor(const nlohmann::json& event) {
    std::string text = describe(event);
    // Empty text is returned as it is; a clock in front would make it look like a line to print.
    return text.empty() ? text : clock(event.value("t", 0.0)) + text;
}

void RunProgress::onEvent(const nlohmann::json& event) {
    const std::string ev = event.value("ev", "");
    if (ev == "clearStage") ++cleared_;
    if (ev == "result") ++runs_;
    // The distance of a run is the meter where it ended (the trace's defeat event).
    if (ev == "defeat") best_ = std::max(best_, event.value("meter", 0));
    const std::string line = lineFor(event);
    // The counts above are already taken, so a null stream silences the lines but not the summary.
    if (line.empty() || !out_) return;
    fprintf(out_, "%s\n", line.c_str());
    // Flushed per line so that a watcher reading through a pipe sees it at once.
    fflush(out_);
}

std::string RunProgress::summary(const Totals& t) const {
    char text[320];
    snprintf(text, sizeof text,
             "summary: %d runs, %d stages cleared, best distance %d m, gold %lld, level %lld, %ld "
             "frames, "
             "%.1f s of game time in %.1f s",
             runs_, cleared_, best_, t.gold, t.level, t.frames, t.gameSeconds, t.wallSeconds);
    return text;
}

}  // namespace embervale::desktop
