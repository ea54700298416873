/*
 * Turns the text of --start into a stage and a boss flag, then installs a start scene that opens
 * that battle in place of the game's normal start.
 */
#include "desktop/app/DirectStart.h"

#include <cstdlib>

#include "app/GameController.h"
#include "battle/MainScene.h"
#include "desktop/app/AppStart.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace embervale::desktop {

std::optional<DirectStart> parseDirectStart(const std::string& text) {
    DirectStart start;
    std::string number;
    if (text.rfind("stage:", 0) == 0) {
        number = text.substr(6);
    } else if (text.rfind("boss:", 0) == 0) {
        start.boss = true;
        number = text.substr(5);
    }
    char* end = nullptr;
    const long stage = number.empty() ? -1 : std::strtol(number.c_str(), &end, 10);
    // The empty test comes first because end is still null then. "3x" stops at the x and is
    // refused; a number too big for long comes back as LONG_MAX, which the range test refuses.
    if (number.empty() || *end != '\0' || stage < 0 || stage > MainScene::kLastStage) {
        ENG_LOGE("--start %s: expected stage:N or boss:N with N from 0 to %d", text.c_str(),
                 MainScene::kLastStage);
        return std::nullopt;
    }
    start.stage = static_cast<int>(stage);
    return start;
}

void installDirectStart(const DirectStart& start) {
    // The lambda keeps its own copy of start, since it runs after this function has returned.
    setStartScene([start] {
        GameController::sharedInstance()->initData();
        ENG_LOGI("start: the %s of stage %d as a new run", start.boss ? "boss scene" : "field", start.stage);
        eng::Director::getInstance()->runWithScene(MainScene::scene(start.stage, start.boss, true));
    });
}

}  // namespace embervale::desktop
