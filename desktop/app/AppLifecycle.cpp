/*
 * Calls the program's handlers when it goes to the background and when it returns, and keeps the
 * director's animation paused in between. One function-local static holds the handlers and the
 * current state, so a repeated call for the same state does nothing. Either handler may be empty.
 */
#include "desktop/app/AppLifecycle.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace embervale::desktop {
namespace {
struct Lifecycle {
    std::function<void()> background, foreground;
    bool inBackground = false;
};

Lifecycle& lifecycle() {
    static Lifecycle state;
    return state;
}
}  // namespace

void setLifecycleHandlers(std::function<void()> didEnterBackground,
                          std::function<void()> willEnterForeground) {
    lifecycle().background = std::move(didEnterBackground);
    lifecycle().foreground = std::move(willEnterForeground);
}

void enterBackground() {
    Lifecycle& l = lifecycle();
    if (l.inBackground) return;
    // Set before the handler runs, so a nested call returns at once.
    l.inBackground = true;
    ENG_LOGI("app: entering the background");
    if (l.background) l.background();
    eng::Director::getInstance()->pauseAnimation();
}

void enterForeground() {
    Lifecycle& l = lifecycle();
    if (!l.inBackground) return;
    l.inBackground = false;
    ENG_LOGI("app: back in the foreground");
    // Animation runs again before the handler is called, the mirror image of the way out.
    eng::Director::getInstance()->resumeAnimation();
    if (l.foreground) l.foreground();
}

bool isInBackground() { return lifecycle().inBackground; }

}  // namespace embervale::desktop
