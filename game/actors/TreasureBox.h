#pragma once
// A treasure box on the field: an item (six in ten), gold (two in ten) or a weapon (two in ten),
// decided when it is made. The hero opens it by running into it; it opens once.
#include "engine/render/Sprite.h"

enum treasureVer : int {
    kTreasureItem = 0,
    kTreasureGold = 1,
    kTreasureArm = 2,
};

class TreasureBox : public eng::Sprite {
public:
    static constexpr int kItemTag = 2;

    static TreasureBox* create();
    bool init() override;

    virtual bool getisColision() const { return isColision_; }
    virtual void setisColision(bool b) { isColision_ = b; }
    virtual treasureVer gettreasureVer() const { return treasureVer_; }
    virtual void settreasureVer(treasureVer v) { treasureVer_ = v; }

    /// Opens the box (once).
    void clash();
    void item();
    void gold();
    void arm();
    /// Draws a weapon id by the weapons' drop weights; 1 when nothing is drawn.
    static int getRandomArmId();

private:
    /// The box rises and vanishes.
    void riseAndRemove(float height);

    bool isColision_ = true;
    treasureVer treasureVer_ = kTreasureItem;
};
