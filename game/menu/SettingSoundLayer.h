#pragma once
// The sound settings: two toggles, music and sound effects. A change applies at once and is
// stored at once in the system parameters "BGM" and "SE" (1 on, 0 off; also the volumes).
#include "menu/SettingListLayer.h"

namespace eng {
class MenuItemToggle;
}

class SettingSoundLayer : public SettingListLayer {
  public:
    enum Tag {
        kTagBgmToggle = 3,
        kTagBgmOn = 4,
        kTagBgmOff = 5,
        kTagSeToggle = 6,
        kTagSeOn = 7,
        kTagSeOff = 8,
    };

    static SettingSoundLayer* create();
    bool init() override;

    void pressBGMBtn(eng::MenuItemToggle* toggle);
    void pressSEBtn(eng::MenuItemToggle* toggle);
};
