#pragma once
// The description box of the companion screen: the selected companion's animated figure (the
// hidden companion's shadow while it is locked), its name and what its skill does.
#include "menu/DiscriptionBox.h"

class CharaDiscriptionBox : public DiscriptionBox {
  public:
    static constexpr int kLabelTag = 1;
    static constexpr int kFigureTag = 2;

    /// Null when "Box_Discription.png" cannot be loaded. A companion without a master row shows
    /// an empty box (logged).
    static CharaDiscriptionBox* create(int charaId);
    virtual bool init(int charaId);
    using eng::Sprite::init;
};
