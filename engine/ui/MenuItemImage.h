#pragma once
// A menu item made from picture files (found like every picture, through the sprite cache and
// search paths): normal, selected and disabled. An empty name means "no such picture"; a missing
// normal picture makes create() return null.
#include <string>

#include "engine/ui/MenuItemSprite.h"

namespace eng {

class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback = nullptr);
    template <class Target, class Owner, class Arg>
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Target* target, void (Owner::*handler)(Arg*)) {
        return create(normal, selected, std::string(), target, handler);
    }
    template <class Target, class Owner, class Arg>
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Target* target,
                                 void (Owner::*handler)(Arg*)) {
        MenuItemImage* item = create(normal, selected, disabled);
        if (item) item->setTarget(target, handler);
        return item;
    }

    /// For subclasses' own initialisers. False when the normal picture (or a named selected or
    /// disabled one) cannot be loaded; the log names the file.
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, Callback callback);
    template <class Target, class Owner, class Arg>
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, Target* target,
                             void (Owner::*handler)(Arg*)) {
        if (!initWithNormalImage(normal, selected, disabled, Callback())) return false;
        setTarget(target, handler);
        return true;
    }

    /// Pictures from the sprite frame cache instead of files.
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

}  // namespace eng
