#pragma once
// A picture button with the game's common look: one picture for every state, drawn at opacity
// 155 while pressed and tinted grey while disabled.
#include <string>

#include "engine/ui/MenuItemImage.h"

class MenuItemImageEx : public eng::MenuItemImage {
public:
    static MenuItemImageEx* create(const std::string& picture, Callback callback);
    template <class T>
    static MenuItemImageEx* create(const std::string& picture, T* target, void (T::*handler)(eng::Ref*)) {
        MenuItemImageEx* item = create(picture, Callback());
        if (item) item->setTarget(target, handler);
        return item;
    }
    bool initWithPicture(const std::string& picture, Callback callback);

    /// The pressed and disabled looks shared by the game's picture buttons.
    static void applyCommonLook(eng::MenuItemSprite* item);
};
