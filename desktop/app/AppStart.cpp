#include "desktop/app/AppStart.h"

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"

namespace embervale::desktop {
namespace {
std::function<void()>& startSlot() {
    // Created on first use, so installing a start works even during static initialisation.
    static std::function<void()> start;
    return start;
}
}  // namespace

void setStartScene(std::function<void()> start) { startSlot() = std::move(start); }

bool hasStartScene() { return static_cast<bool>(startSlot()); }

void runStartScene() {
    auto* director = eng::Director::getInstance();
    if (startSlot()) startSlot()();
    if (!director->getRunningScene()) {
        ENG_LOGW("start: no game start installed or it ran no scene; running an empty scene");
        director->runWithScene(eng::Scene::create());
    }
    // No frame runs while the HTTP client's worker is still loading curl (see setUpHttpClient).
    eng::HttpClient::getInstance()->waitUntilSetUp();
}

}  // namespace embervale::desktop
