/*
 * Sets up PriceBtn with the gold icon and replaces its price text for exactly 0, leaving other
 * prices to the base class.
 */
#include "menu/ArmPriceBtn.h"

#include "engine/ui/UiSupport.h"

ArmPriceBtn* ArmPriceBtn::create(Callback callback) {
    return eng::createInitialized<ArmPriceBtn>(
        [&](ArmPriceBtn* button) { return button->initWithTarget(std::move(callback)); });
}

bool ArmPriceBtn::initWithTarget(Callback callback) {
    return initWithIcon(std::move(callback), "Icon_Gold.png", 0.15f);
}

std::string ArmPriceBtn::priceText(int price) const {
    return price == 0 ? "FREE" : PriceBtn::priceText(price);
}
