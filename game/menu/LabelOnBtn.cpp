/*
 * Loads one picture for the three button states, gives them the common look and then centres a
 * caption limited to 0.9 of the picture's width, 180 for a width of 200.
 */
#include "menu/LabelOnBtn.h"

#include "battle/ScaleLabelBMFont.h"
#include "menu/MenuItemImageEx.h"

LabelOnBtn* LabelOnBtn::create(const std::string& picture, const std::string& text, Callback callback) {
    auto* item = new LabelOnBtn();
    if (!item->initWithTarget(picture, text, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool LabelOnBtn::initWithTarget(const std::string& picture, const std::string& text, Callback callback) {
    if (!initWithNormalImage(picture, picture, picture, std::move(callback))) return false;
    MenuItemImageEx::applyCommonLook(this);
    const eng::Size size = getContentSize();
    lbl_ = ScaleLabelBMFont::create(text, "LevelUp.fnt", 0.9f * size.width, 1.0f);
    // Without a label the button is still created, just uncaptioned, and lbl_ stays null.
    if (lbl_) {
        lbl_->setPosition(size.width / 2, size.height / 2);
        addChild(lbl_, 1, kCaptionTag);
    }
    return true;
}
