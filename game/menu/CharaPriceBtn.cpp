/*
 * Hands the callback, the icon and the constant 0.3 to the inherited initWithIcon, which does the
 * actual building of the button.
 */
#include "menu/CharaPriceBtn.h"

#include "engine/ui/UiSupport.h"

CharaPriceBtn* CharaPriceBtn::create(Callback callback, const std::string& icon) {
    return eng::createInitialized<CharaPriceBtn>(
        [&](CharaPriceBtn* item) { return item->initWithTarget(std::move(callback), icon); });
}

bool CharaPriceBtn::initWithTarget(Callback callback, const std::string& icon) {
    return initWithIcon(std::move(callback), icon, 0.3f);
}
