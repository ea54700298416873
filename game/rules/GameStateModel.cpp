#include "rules/GameStateModel.h"

#include "app/GameController.h"
#include "engine/base/Log.h"

GameStateModel* GameStateModel::sharedInstance() {
    // Never released: the run state lives for the whole process.
    static GameStateModel* instance = new GameStateModel();
    return instance;
}

void GameStateModel::startNewRun(int heroLevel, std::optional<int> companionLevel) {
    GameController* gc = GameController::sharedInstance();
    const int64_t hp = gc->playerHitPoint(heroLevel);
    setmaxPlayerHp(hp);
    setplayerHp(hp);
    setgetGold(0);
    setgetExp(0);
    setmonsterCnt(0);
    const int skills = companionLevel ? gc->characterSkillNum(*companionLevel) : 0;
    setmaxSkillNum(skills);
    setskillNum(skills);
    if (!getarmIdArray()) setarmIdArray(std::make_shared<ArmIdArray>());
}

void GameStateModel::startNewRun() {
    // Seam until the game model lands: a hero at level 0 with a level-0 companion.
    ENG_LOGW("GameStateModel: the game model is not built yet; starting the run at level 0");
    startNewRun(0, 0);
}
