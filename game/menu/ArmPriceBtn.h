#pragma once
// A price button of the weapon screen: a title over the gold icon and a price ("FREE" for 0).
// At the weapon's level cap it shows only "Max" and cannot be pressed. Disabled, it is tinted
// red: the player cannot afford it (or, for combining, has no spare copy).
#include <string>

#include "engine/ui/MenuItemImage.h"

class ArmPriceBtn : public eng::MenuItemImage {
  public:
    enum Tag {
        kTagTitle = 4,
        kTagPrice = 5,
        kTagGoldIcon = 6,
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

    virtual int getprice() const { return price_; }
    virtual void setprice(int price) { price_ = price; }

    void setTitle(const std::string& text);
    /// Stores the price and shows it, or "FREE" when it is 0.
    void setPrice(int price);
    /// The cap is reached: the title "Max" in the middle, no price, disabled.
    void setMax();

  private:
    int price_ = 0;
};
