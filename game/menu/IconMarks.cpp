/*
 * Fits a picture and its corner marks into one icon. addPicture comes first, because the strip
 * height it returns is what addText and addStar take to size their marks and place them inside the
 * border.
 */
#include "menu/IconMarks.h"

#include <algorithm>

#include "battle/ScaleLabelBMFont.h"
#include "engine/render/Sprite.h"

namespace iconmarks {

float addPicture(eng::Node& icon, eng::Node* picture, int tag) {
    const eng::Size size = icon.getContentSize();
    float height = 0;
    if (picture) {
        picture->setScale(kPictureScale);
        height = kPictureScale * picture->getContentSize().height;
        picture->setPosition(0.5f * size.width, 0.5f * size.height);
        icon.addChild(picture, 1, tag);
    }
    // In a 64-unit icon a 48-unit picture is drawn 36 high, leaving (64 - 36) / 2 - 3 = 11, which
    // is below the cap of 0.2 * 64 = 12.8, so the strip is 11. Without a picture the cap applies.
    return std::min(0.2f * size.height, 0.5f * (size.height - height) - kFrameBorder);
}

void addText(eng::Node& icon, const std::string& text, float strip, bool top, int tag) {
    const eng::Size size = icon.getContentSize();
    auto* label = ScaleLabelBMFont::create(text, "LevelUp_En.fnt", 0.6f * size.width, 1.0f);
    if (!label) return;
    const float height = label->getContentSize().height;
    // Text is scaled up or down to fill the strip, whereas addStar only shrinks; a label of zero
    // height keeps its scale, avoiding a division by zero.
    if (height > 0) label->setScale(strip / height);
    label->setAnchorPoint(eng::Vec2(1, 0));
    label->setPosition(size.width - kFrameBorder,
                       top ? size.height - kFrameBorder - strip : kFrameBorder);
    icon.addChild(label, 1, tag);
}

void addStar(eng::Node& icon, float strip, int tag) {
    auto* star = eng::Sprite::create("Icon_Star.png");
    if (!star) return;
    const eng::Size size = icon.getContentSize();
    const float side = star->getContentSize().height;
    if (side > strip) star->setScale(strip / side);
    star->setAnchorPoint(eng::Vec2(0, 0));
    star->setPosition(kFrameBorder, size.height - kFrameBorder - strip);
    icon.addChild(star, 1, tag);
}

}  // namespace iconmarks
