#pragma once
// The price button of the companion screen: a title over a currency icon and a price. It
// becomes a disabled "Max" button once nothing is left to buy.
#include <string>

#include "engine/ui/MenuItemImage.h"

class CharaPriceBtn : public eng::MenuItemImage {
  public:
    static constexpr int kTitleTag = 4;
    static constexpr int kPriceTag = 5;
    static constexpr int kIconTag = 6;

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

    virtual int getprice() const { return price_; }
    virtual void setprice(int price) { price_ = price; }

    virtual void setTitle(const std::string& text);
    /// Stores the price and shows it.
    virtual void setPrice(int price);
    /// "Max" in the middle, no price and no icon, and the button disabled.
    virtual void setMax();

  private:
    int price_ = 0;
};
