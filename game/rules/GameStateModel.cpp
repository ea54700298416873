/*
 * Resets the battle totals of a run on one process-wide object. The no-argument start reads the
 * hero and companion levels from the saved data and hands them to the other overload, which does
 * all the writing. Both ways of starting a run therefore reset the same fields.
 */
#include "rules/GameStateModel.h"

#include "data/CharacterData.h"
#include "data/GameModel.h"
#include "engine/base/Log.h"
#include "rules/Progression.h"

GameStateModel* GameStateModel::sharedInstance() {
    // Never released: the run state lives for the whole process.
    static GameStateModel* instance = new GameStateModel();
    return instance;
}

void GameStateModel::startNewRun(int heroLevel, std::optional<int> companionLevel) {
    const int64_t hp = Progression::playerHitPoint(heroLevel);
    setmaxPlayerHp(hp);
    setplayerHp(hp);
    setgetGold(0);
    setgetExp(0);
    setmonsterCnt(0);
    // A companion at level 0 still brings one use and one at level 4 brings five; only a missing
    // companion gives 0.
    const int skills = companionLevel ? Progression::characterSkillNum(*companionLevel) : 0;
    setmaxSkillNum(skills);
    setskillNum(skills);
    if (!getarmIdArray()) setarmIdArray(eng::Array::create());
}

void GameStateModel::startNewRun() {
    const int heroLevel = static_cast<int>(GameModel::getPPValue("Level"));
    const int friendId = static_cast<int>(GameModel::getPPValue("Friend"));
    std::optional<int> companionLevel;
    if (CharacterData* companion = GameModel::getCharacterData(friendId)) {
        // Id 0 without a row passes silently as no companion.
        companionLevel = companion->getLevel();
    } else if (friendId != 0) {
        ENG_LOGW(
            "GameStateModel: the equipped companion %d has no CharacterData row; the run has "
            "no skill uses",
            friendId);
    }
    startNewRun(heroLevel, companionLevel);
}
