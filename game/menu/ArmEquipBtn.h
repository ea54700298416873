#pragma once
// The equip button of the weapon screen, for one weapon: "Equipped" on the equipped weapon
// (pressing does nothing), the still hero with "Lv.N" when the player's level is below the
// weapon's cost (disabled, tinted red), and "Equip" otherwise.
#include "engine/ui/MenuItemImage.h"

class ArmEquipBtn : public eng::MenuItemImage {
  public:
    static constexpr int kContentTag = 3;

    template <class T>
    static ArmEquipBtn* create(T* target, void (T::*selector)(eng::Ref*), int armId) {
        ArmEquipBtn* button = create(Callback(), armId);
        if (button) button->setTarget(target, selector);
        return button;
    }
    /// Null when "Box_Price.png" cannot be loaded.
    static ArmEquipBtn* create(Callback callback, int armId);
    virtual bool initWithTarget(Callback callback, int armId);

    virtual int getarmId() const { return armId_; }
    virtual void setarmId(int id) { armId_ = id; }
    /// True when pressing it would equip the weapon.
    virtual bool getisEquip() const { return isEquip_; }
    virtual void setisEquip(bool equip) { isEquip_ = equip; }

  private:
    void addCaption(const char* text, float scale, float x, float y);

    int armId_ = 0;
    bool isEquip_ = false;
};
