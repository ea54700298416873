#pragma once
// A weapon's icon button: the icon box with the weapon's picture, its level, the spare copies
// ("x2" when three are owned) and a star on the equipped weapon. The start tab shows the
// equipped weapon with it; the weapon screen's grid is made of them.
#include "engine/ui/MenuItemImage.h"
#include "menu/IconMarks.h"

class ArmIconMenuBtn : public eng::MenuItemImage {
  public:
    static constexpr int kContentTag = 3;
    /// The frame's border, design units: the level, copies and star stay inside it, in strips
    /// of their own above and below the weapon picture.
    static constexpr float kFrameBorder = iconmarks::kFrameBorder;

    template <class T>
    static ArmIconMenuBtn* create(T* target, void (T::*selector)(eng::Ref*), int armId) {
        ArmIconMenuBtn* button = create(Callback(), armId);
        if (button) button->setTarget(target, selector);
        return button;
    }
    /// Null when "Box_IconBox.png" cannot be loaded.
    static ArmIconMenuBtn* create(Callback callback, int armId);
    virtual bool initWithTarget(Callback callback, int armId);

    virtual int getarmId() const { return armId_; }
    virtual void setarmId(int id) { armId_ = id; }

  private:
    int armId_ = 0;
};
