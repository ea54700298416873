/*
 * Builds a list row from the button picture, a caption and a jewel icon. create passes its
 * arguments to initWithText, which fails only when the button itself cannot be initialised; a
 * missing label or icon just leaves the row without it. The present's id and count are not set
 * here, so the caller adds them after create.
 */
#include "online/PresentGetBtn.h"

#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuItemImageEx.h"

namespace {
const char* const kPicture = "Box_MessageBtn.png";
const char* const kFont = "LevelUp.fnt";
}  // namespace

PresentGetBtn* PresentGetBtn::create(Callback callback, const std::string& text) {
    return eng::createInitialized<PresentGetBtn>(
        [&](PresentGetBtn* item) { return item->initWithText(std::move(callback), text); });
}

bool PresentGetBtn::initWithText(Callback callback, const std::string& text) {
    if (!initWithNormalImage(kPicture, kPicture, kPicture, std::move(callback))) return false;
    MenuItemImageEx::applyCommonLook(this);
    const eng::Size size = getContentSize();
    if (eng::LabelBMFont* label = eng::LabelBMFont::create(text, kFont)) {
        label->setPosition(0.55f * size.width, 0.5f * size.height);
        const float width = label->getContentSize().width;
        // Only shrinks: a text 1.25 times as wide as kTextMaxWidth gets scale 0.8.
        if (width > kTextMaxWidth) label->setScale(kTextMaxWidth / width);
        addChild(label, 1, kLabelTag);
    }
    if (eng::Sprite* jewel = eng::Sprite::create("Icon_Jewel.png")) {
        jewel->setPosition(0.075f * size.width, 0.5f * size.height);
        const float height = jewel->getContentSize().height;
        if (height > kIconMaxHeight) jewel->setScale(kIconMaxHeight / height);
        addChild(jewel, 1, kIconTag);
    }
    return true;
}
