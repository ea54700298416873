/*
 * Gives derived boxes their layout steps; initBox has to come first, because addPicture centres
 * the picture by the box's loaded height.
 */
#include "menu/DiscriptionBox.h"

#include "battle/ScaleLabelBMFont.h"

bool DiscriptionBox::initBox() { return initWithFile("Box_Discription.png"); }

eng::Size DiscriptionBox::addPicture(eng::Sprite* picture, int tag) {
    if (!picture) return eng::Size();
    const eng::Size size = picture->getContentSize();
    // A picture 100 wide gets its centre at x = 60, which leaves 10 between the two left edges.
    picture->setPosition(0.6f * size.width, 0.5f * getContentSize().height);
    addChild(picture, 1, tag);
    return size;
}

void DiscriptionBox::addText(eng::Node* parent, const std::string& text, const char* font,
                             float limit, const eng::Vec2& anchor, float x, float y, int tag) {
    auto* label = ScaleLabelBMFont::create(text, font, limit, 0.8f);
    if (!label) return;
    label->setAnchorPoint(anchor);
    label->setPosition(x, y);
    parent->addChild(label, 1, tag);
}
