#pragma once
// One 44 x 44 floor tile of the battle field; about one in twenty carries a decoration.
#include "engine/render/Sprite.h"

class MapTile : public eng::Sprite {
public:
    static MapTile* create();
    bool init() override;
};
