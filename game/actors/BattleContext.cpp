#include "actors/BattleContext.h"

#include <algorithm>

#include "app/GameController.h"

namespace {
// The battles that exist: the running one, and during a transition the one it replaces.
std::vector<BattleContext*>& battles() {
    static std::vector<BattleContext*> all;
    return all;
}
}  // namespace

BattleContext::BattleContext() { battles().push_back(this); }

BattleContext::~BattleContext() {
    auto& all = battles();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

BattleContext* BattleContext::of(eng::Node* node) {
    if (!node) return nullptr;
    for (BattleContext* battle : battles()) {
        if (static_cast<eng::Node*>(battle) == node) return battle;
    }
    return nullptr;
}

BattleContext* runningBattle() {
    return BattleContext::of(GameController::sharedInstance()->getRunningScene());
}
