#pragma once
// The price button of the companion screen: a title over a currency icon and a price. It
// becomes a disabled "Max" button once nothing is left to buy.
#include <string>

#include "menu/PriceBtn.h"

class CharaPriceBtn : public PriceBtn {
  public:
    /// `icon` is the currency's picture. Null when "Box_Price.png" cannot be loaded.
    static CharaPriceBtn* create(Callback callback, const std::string& icon);
    template <class Target, class Owner, class Arg>
    static CharaPriceBtn* create(Target* target, void (Owner::*handler)(Arg*),
                                 const std::string& icon) {
        CharaPriceBtn* item = create(Callback(), icon);
        if (item) item->setTarget(target, handler);
        return item;
    }
    virtual bool initWithTarget(Callback callback, const std::string& icon);
};
