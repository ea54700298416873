/*
 * Builds a jewel-claiming row from a text and the shared row parts, leaving the present's id and
 * jewel count at their defaults until the setters are called.
 */
#include "treasure/PresentGetBtn.h"

#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSupport.h"
#include "treasure/TreasureRow.h"

PresentGetBtn* PresentGetBtn::create(Callback callback, const std::string& text) {
    return eng::createInitialized<PresentGetBtn>(
        [&](PresentGetBtn* item) { return item->initWithText(std::move(callback), text); });
}

bool PresentGetBtn::initWithText(Callback callback, const std::string& text) {
    if (!treasurerow::initPicture(*this, std::move(callback))) return false;
    eng::LabelBMFont* label = eng::LabelBMFont::create(text, treasurerow::kFont);
    if (label) {
        const float width = label->getContentSize().width;
        // Text is only ever shrunk: a width of 250 gets scale 0.8, while 200 or less, including 0,
        // never reaches the division.
        if (width > kTextMaxWidth) label->setScale(kTextMaxWidth / width);
    }
    treasurerow::addParts(*this, label, eng::Sprite::create("Icon_Jewel.png"), kIconMaxHeight);
    return true;
}
