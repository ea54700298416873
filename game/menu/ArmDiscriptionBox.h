#pragma once
// The description box of the weapon screen: the selected weapon's picture and level, its name,
// attack power, level cap and description.
#include "menu/DiscriptionBox.h"

class ArmDiscriptionBox : public DiscriptionBox {
  public:
    static constexpr int kContentTag = 1;

    /// Null when "Box_Discription.png" cannot be loaded.
    static ArmDiscriptionBox* create(int armId);
    using eng::Sprite::init;
    virtual bool init(int armId);
};
