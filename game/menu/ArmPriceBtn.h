#pragma once
// A price button of the weapon screen: a title over the gold icon and a price ("FREE" for 0).
// At the weapon's level cap it shows only "Max" and cannot be pressed. Disabled, it is tinted
// red: the player cannot afford it (or, for combining, has no spare copy).
#include <string>

#include "menu/PriceBtn.h"

class ArmPriceBtn : public PriceBtn {
  public:
    enum Tag {
        kTagTitle = kTitleTag,
        kTagPrice = kPriceTag,
        kTagGoldIcon = kIconTag,
    };

    template <class T>
    static ArmPriceBtn* create(T* target, void (T::*selector)(eng::Ref*)) {
        ArmPriceBtn* button = create(Callback());
        if (button) button->setTarget(target, selector);
        return button;
    }
    /// Null when "Box_Price.png" cannot be loaded.
    static ArmPriceBtn* create(Callback callback);
    virtual bool initWithTarget(Callback callback);

  protected:
    std::string priceText(int price) const override;
};
