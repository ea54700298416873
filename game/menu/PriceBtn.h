#pragma once
// What the buying buttons of the weapon and companion screens share: the "Box_Price.png"
// picture in the price look (pressed at opacity 155, disabled tinted red: the player cannot pay
// for it), a title over a currency icon and a price, and the disabled "Max" button it becomes
// once nothing is left to buy.
#include <string>

#include "engine/ui/MenuItemImage.h"

class PriceBtn : public eng::MenuItemImage {
  public:
    static constexpr int kTitleTag = 4;
    static constexpr int kPriceTag = 5;
    static constexpr int kIconTag = 6;

    virtual int getprice() const { return price_; }
    virtual void setprice(int price) { price_ = price; }

    virtual void setTitle(const std::string& text);
    /// Stores the price and shows it (as priceText says).
    virtual void setPrice(int price);
    /// "Max" in the middle, no price and no icon, and the button disabled.
    virtual void setMax();

  protected:
    /// The picture, the title and the price label, and the currency `icon` with its left edge
    /// at `iconX` times the button's width. False when "Box_Price.png" cannot be loaded.
    bool initWithIcon(Callback callback, const std::string& icon, float iconX);
    /// The text shown for `price`: the number.
    virtual std::string priceText(int price) const;

  private:
    int price_ = 0;
};
