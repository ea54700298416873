#pragma once
// A field item inside a treasure box, drawn by the items' drop weights. Taking it heals, refills
// the skill uses, warps to a boss, or starts ten seconds of double gold or double attack.
#include "engine/render/Sprite.h"

class Item : public eng::Sprite {
public:
    static Item* create();
    bool init() override;

    virtual int getid() const { return id_; }
    virtual void setid(int v) { id_ = v; }

    /// Applies the item's effect by its id; ids outside 1 to 7 do nothing.
    void getItem();
    void Herb();
    void Meat();
    void MagicalApple();
    void MiraclePortion();
    void InvincibleMode();
    void DoubleGold();
    void DoubleAttack();

    /// The draw itself: the id of the first item row whose running weight reaches `draw`
    /// (0 to 99), or 0 when the weights run out first.
    static int drawItemId(unsigned draw);

private:
    void recoverByRow(int rowId);

    int id_ = 0;
};
