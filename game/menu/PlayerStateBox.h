#pragma once
// The player's state at the top of the hub: the hero in his costume, level, experience to the
// next level with a bar, jewels and gold. Every refresh rebuilds the contents from the saved
// parameters.
#include "engine/render/Sprite.h"

class PlayerStateBox : public eng::Sprite {
  public:
    enum Tag {
        kTagHero = 2,
        kTagExpCaption = 5,
        kTagExpToGo = 4,
        kTagExpMeter = 6,
        kTagJewelIcon = 11,
        kTagLevel = 12,
        kTagJewels = 12,  // the level label carries the same tag and comes first
        kTagGoldIcon = 13,
        kTagGold = 14,
    };

    /// Null when "Box_PlayerState.png" cannot be loaded.
    static PlayerStateBox* create();
    bool init() override;

    /// Removes every child and builds them again from "Level", "Exp", "Jewel", "Gold" and
    /// "PlayerColor".
    void refresh();
};
