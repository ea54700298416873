#pragma once
// The settings tab of the hub: a list of large buttons opening the treasure screen, the sound
// settings, the leaderboards and the other links (on iPhone and iPad also the recommended apps).
#include "menu/SettingListLayer.h"

class SettingLayer : public SettingListLayer {
  public:
    enum BtnTag {
        kBtnTreasure = 3,
        kBtnSound = 4,
        kBtnScore = 5,
        kBtnReccomend = 6,
        kBtnOther = 7,
    };

    static SettingLayer* create();
    bool init() override;

    void pressBtn(eng::Ref* item);
};
