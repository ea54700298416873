#include "actors/BattleContext.h"

#include "app/GameController.h"

BattleContext* runningBattle() {
    return dynamic_cast<BattleContext*>(GameController::sharedInstance()->getRunningScene());
}
