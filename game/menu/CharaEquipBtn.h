#pragma once
// The equip button of the companion screen: "take along" for a companion that stays at home,
// "in party" on the one already equipped ("Friend").
#include "engine/ui/MenuItemImage.h"

class CharaEquipBtn : public eng::MenuItemImage {
  public:
    static constexpr int kLabelTag = 3;

    /// Null when "Box_Price.png" cannot be loaded.
    static CharaEquipBtn* create(Callback callback, int charaId);
    template <class Target, class Owner, class Arg>
    static CharaEquipBtn* create(Target* target, void (Owner::*handler)(Arg*), int charaId) {
        CharaEquipBtn* item = create(Callback(), charaId);
        if (item) item->setTarget(target, handler);
        return item;
    }
    virtual bool initWithTarget(Callback callback, int charaId);

    virtual int getcharaId() const { return charaId_; }
    virtual void setcharaId(int id) { charaId_ = id; }
    /// True when pressing the button would equip the companion (it is not equipped yet).
    virtual bool getisEquip() const { return isEquip_; }
    virtual void setisEquip(bool equip) { isEquip_ = equip; }

  private:
    int charaId_ = 0;
    bool isEquip_ = false;
};
