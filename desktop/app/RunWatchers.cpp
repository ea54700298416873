#include "desktop/app/RunWatchers.h"

#include "actors/ResultLayer.h"
#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/MainScene.h"
#include "data/GameModel.h"
#include "engine/actions/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeCast.h"
#include "engine/ui/Notice.h"
#include "menu/MenuScene.h"
#include "menu/TarnAlertView.h"

namespace embervale::desktop {
namespace {

// True when some node of the tree has an action that is still to end.
bool moving(const eng::Node* node, const eng::ActionManager& actions) {
    if (actions.numberOfEndingActionsInTarget(node) > 0) return true;
    for (const auto& child : node->getChildren()) {
        if (moving(child.get(), actions)) return true;
    }
    return false;
}

}  // namespace

// A field never stands still (its monsters walk in): it counts as settled outside a
// transition. The result screen and the hub are settled once nothing on them is still to end
// (the tally, a tab's slide, a heart floating away, an alert opening); a blinking arrow repeats
// for ever and does not count.
ScreenShots::Look RunWatchers::lookAtScreen() {
    ScreenShots::Look look;
    eng::Director* director = eng::Director::getInstance();
    const eng::ActionManager& actions = *director->getActionManager();
    eng::Node* top = GameController::sharedInstance()->getRunningScene();
    if (director->isInTransition() || director->isSceneChangePending() || !top) {
        look.settled = false;
    } else if (auto* battle = eng::nodeCast<MainScene>(top)) {
        if (auto* result =
                dynamic_cast<ResultLayer*>(battle->getChildByTag(MainScene::kTagOverlay)))
            look.settled = !moving(result, actions);
    } else if (eng::nodeCast<MenuScene>(top)) {
        look.settled = !moving(director->getRunningScene(), actions);
    }
    // The tutorial's veil is part of the screens it dims; what waits for an OK or a tap is not.
    look.overlays = static_cast<int>(TarnAlertView::runningAlerts().size()) +
                    (eng::Notice::currentPanel() ? 1 : 0);
    return look;
}

RunWatchers::RunWatchers(const Options& options, ScreenShots::Capture capture) {
    if (!options.shots.empty()) shots_.emplace(options.shots, std::move(capture), lookAtScreen);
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
