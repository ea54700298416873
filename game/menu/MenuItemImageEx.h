#pragma once
// A picture button with the game's common look: one picture for every state, drawn at opacity
// 155 while pressed and tinted grey while disabled.
#include <string>

#include "engine/ui/MenuItemImage.h"

class MenuItemImageEx : public eng::MenuItemImage {
public:
    /// Null when the picture cannot be loaded (logged).
    static MenuItemImageEx* create(const std::string& picture, Callback callback);
    /// The handler may take Ref*, MenuItem* or the button's own type (see MenuItem::setTarget).
    template <class Target, class Owner, class Arg>
    static MenuItemImageEx* create(const std::string& picture, Target* target, void (Owner::*handler)(Arg*)) {
        MenuItemImageEx* item = create(picture, Callback());
        if (item) item->setTarget(target, handler);
        return item;
    }
    bool initWithPicture(const std::string& picture, Callback callback);

    /// The pressed and disabled looks shared by the game's picture buttons.
    static void applyCommonLook(eng::MenuItemSprite* item);
    /// The look of a button that buys something: pressed at opacity 155, disabled tinted red
    /// (the player cannot pay for it).
    static void applyPriceLook(eng::MenuItemSprite* item);
};
