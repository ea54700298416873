/*
 * Assembles a list button from a background picture, an optional icon and a caption whose place
 * depends on whether the icon sprite really exists. Initialisation fails only when the background
 * cannot be loaded; a missing icon or caption leaves the button usable.
 */
#include "menu/SettingBtn.h"

#include "battle/ScaleLabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuItemImageEx.h"

namespace {
const char* const kPicture = "Box_MessageBtn.png";
const char* const kFont = "LevelUp.fnt";
constexpr float kCaptionLimit = 250.0f;
constexpr float kIconX = 30.0f;
}  // namespace

SettingBtn* SettingBtn::create(Callback callback, const std::string& text, const char* icon) {
    return eng::createInitialized<SettingBtn>(
        [&](SettingBtn* item) { return item->initWithTarget(std::move(callback), text, icon); });
}

bool SettingBtn::initWithTarget(Callback callback, const std::string& text, const char* icon) {
    if (!initWithNormalImage(kPicture, kPicture, kPicture, std::move(callback))) return false;
    MenuItemImageEx::applyCommonLook(this);
    const eng::Size size = getContentSize();

    ScaleLabelBMFont* caption = ScaleLabelBMFont::create(text, kFont, kCaptionLimit, 1.0f);
    // Null and "" both mean no icon; the null test comes first because *icon reads the string.
    eng::Sprite* iconSprite = (icon && *icon) ? eng::Sprite::create(icon) : nullptr;
    if (iconSprite) {
        iconSprite->setPosition(kIconX, 0.5f * size.height);
        const float width = iconSprite->getContentSize().width;
        // Width alone decides: a picture 100 wide is drawn at scale 0.5 in both directions, one 40
        // wide keeps its size, however tall it is.
        if (width > kIconMaxWidth) iconSprite->setScale(kIconMaxWidth / width);
        addChild(iconSprite, 1, kIconTag);
    }
    if (caption) {
        if (iconSprite) {
            caption->setAnchorPoint(eng::Vec2(0, 0.5f));
            caption->setAlignment(eng::TextAlignment::Left);
            // On a button 400 wide the caption's left end stands at x = 100.
            caption->setPosition(0.25f * size.width, 0.5f * size.height);
        } else {
            // No icon (none asked for, or its picture is missing and logged): the caption
            // takes the middle of the button.
            caption->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            caption->setAlignment(eng::TextAlignment::Center);
            caption->setPosition(0.5f * size.width, 0.5f * size.height);
        }
        addChild(caption, 1, kCaptionTag);
    }
    return true;
}
