/*
 * Loads a sprite for each named picture and hands them to MenuItemSprite, which owns the slots and
 * decides which one shows. Both creators end in initWithNormalImage; the frame setters swap single
 * pictures later through the inherited setters.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/render/Sprite.h"
#include "engine/ui/UiSupport.h"

namespace eng {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    return create(normal, selected, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    return createInitialized<MenuItemImage>([&](MenuItemImage* item) {
        return item->initWithNormalImage(normal, selected, disabled, std::move(callback));
    });
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Callback callback) {
    Sprite* normalSprite = Sprite::create(normal);
    Sprite* selectedSprite = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* disabledSprite = disabled.empty() ? nullptr : Sprite::create(disabled);
    // A null sprite can mean "not asked for" or "failed to load", so the name decides: an empty
    // selected name passes, while a named selected picture that cannot be loaded fails the whole
    // item. The normal picture has no such exception.
    if (!normalSprite || (!selected.empty() && !selectedSprite) ||
        (!disabled.empty() && !disabledSprite)) {
        return false;  // Sprite::create has logged the missing picture
    }
    return initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, std::move(callback));
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // When no sprite comes back the current picture stays, so this cannot be used to remove one.
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setNormalImage(sprite);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setSelectedImage(sprite);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setDisabledImage(sprite);
}

}  // namespace eng
