/*
 * Lists the leaderboards and opens the one pressed. Each table row pairs a caption and a tag with
 * the settings getter for the board's id; init makes one button per row, and pressBtn matches the
 * tag, reads the id, records it in the trace and shows that board.
 */
#include "menu/SettingScoreLayer.h"

#include <string>

#include "app/GameController.h"
#include "app/GameSettings.h"
#include "app/RunTrace.h"
#include "data/LocalizedString.h"
#include "engine/base/AutoreleasePool.h"
#include "menu/SettingBtn.h"

namespace {

struct Board {
    const char* key;
    int tag;
    // A getter instead of the id itself, so the settings are read at the press and not when this
    // static table is set up.
    const std::string& (GameSettings::*id)() const;
};

const Board kBoards[] = {
    {"SETTING_SCORE_SCORE", SettingScoreLayer::kBtnDistance, &GameSettings::getLeaderboardDistance},
    {"SETTING_SCORE_MONSTER", SettingScoreLayer::kBtnMonsters,
     &GameSettings::getLeaderboardMonsters},
    {"SETTING_SCORE_CLEAR", SettingScoreLayer::kBtnClears, &GameSettings::getLeaderboardClears},
};

}  // namespace

SettingScoreLayer* SettingScoreLayer::create() { return eng::createWithInit<SettingScoreLayer>(); }

bool SettingScoreLayer::init() {
    if (!SettingListLayer::init()) return false;
    int k = 0;
    for (const Board& board : kBoards) {
        addListButton(SettingBtn::create(this, &SettingScoreLayer::pressBtn,
                                         LocalizedString(board.key), "Icon_Gamecenter.png"),
                      k++, board.tag);
    }
    return true;
}

void SettingScoreLayer::pressBtn(eng::Ref* item) {
    playBtnPush();
    auto* node = dynamic_cast<eng::Node*>(item);
    if (!node) return;
    for (const Board& board : kBoards) {
        // Tags differ from row to row, so at most one board opens; an unknown tag opens none.
        if (board.tag != node->getTag()) continue;
        const std::string& id = (GameSettings::getInstance().*board.id)();
        RunTrace::instance().event("leaderboard", {{"board", id}});
        GameController::sharedInstance()->showScore(id);
        return;
    }
}
