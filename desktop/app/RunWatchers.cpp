/*
 * Creates the watchers the options ask for and feeds them from one RunTrace observer, set in the
 * constructor and removed in the destructor. In between, tick() runs once per frame and finish()
 * prints the totals.
 */
#include "desktop/app/RunWatchers.h"

#include "app/RunTrace.h"
#include "data/GameModel.h"
#include "engine/scene/Director.h"

namespace embervale::desktop {

RunWatchers::RunWatchers(const Options& options, ScreenShots::Capture capture) {
    if (!options.shots.empty()) shots_.emplace(options.shots, std::move(capture));
    if (options.progress) progress_.emplace();
    if (!shots_ && !progress_) return;
    RunTrace& trace = RunTrace::instance();
    trace.setClock([] { return eng::Director::getInstance()->getTotalTime(); });
    trace.setObserver([this](const nlohmann::json& event) {
        if (shots_) shots_->onEvent(event);
        if (progress_) progress_->onEvent(event);
    });
}

RunWatchers::~RunWatchers() {
    // The observer captures `this`, so it must go before the object does. An instance without
    // watchers set none and leaves the trace alone.
    if (shots_ || progress_) RunTrace::instance().setObserver(nullptr);
}

void RunWatchers::tick(double now) {
    if (shots_) shots_->tick(now);
}

void RunWatchers::finish(long frames, double gameSeconds, double wallSeconds) {
    if (!progress_) return;
    RunProgress::Totals totals;
    totals.gold = GameModel::getPPValue("Gold");
    // The stored level counts from 0: a stored 0 is shown as 1.
    totals.level = GameModel::getPPValue("Level") + 1;
    totals.frames = frames;
    totals.gameSeconds = gameSeconds;
    totals.wallSeconds = wallSeconds;
    printf("%s\n", progress_->summary(totals).c_str());
    fflush(stdout);
}

}  // namespace embervale::desktop
