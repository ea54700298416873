#pragma once
// The leaderboards: one button per board (best distance, monsters defeated, clears), each opening
// the platform's leaderboard screen for it (on the desktop the local board is written to the log).
#include "menu/SettingListLayer.h"

class SettingScoreLayer : public SettingListLayer {
  public:
    enum BtnTag {
        kBtnDistance = 3,
        kBtnMonsters = 4,
        kBtnClears = 5,
    };

    static SettingScoreLayer* create();
    bool init() override;

    void pressBtn(eng::Ref* item);
};
