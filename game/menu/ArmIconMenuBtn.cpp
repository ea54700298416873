/*
 * Builds a weapon's icon button: frame, picture, then the marks, which are placed with the strip
 * value that addPicture returns. Level, copies and star are read from GameModel once, so the
 * button must be made again to show a change.
 */
#include "menu/ArmIconMenuBtn.h"

#include <cstdio>
#include <string>

#include "data/GameModel.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UiSupport.h"
#include "menu/IconMarks.h"
#include "menu/MenuItemImageEx.h"

namespace {
std::string formatted(const char* format, int value) {
    // The longest text, the picture's name with an 11-character number, takes 25 bytes with its
    // end mark.
    char text[32];
    snprintf(text, sizeof text, format, value);
    return text;
}
}  // namespace

ArmIconMenuBtn* ArmIconMenuBtn::create(Callback callback, int armId) {
    return eng::createInitialized<ArmIconMenuBtn>(
        [&](ArmIconMenuBtn* button) { return button->initWithTarget(std::move(callback), armId); });
}

bool ArmIconMenuBtn::initWithTarget(Callback callback, int armId) {
    if (!initWithNormalImage("Box_IconBox.png", "Box_IconBox.png", "Box_IconBox.png",
                             std::move(callback))) {
        return false;
    }
    MenuItemImageEx::applyCommonLook(this);
    armId_ = armId;
    // Pixel art: the small weapon picture is drawn without smoothing.
    eng::Sprite* picture = eng::Sprite::create(formatted("Arm_Icon_%d.png", armId));
    // The setting belongs to the texture, so it holds for every sprite drawn from that same
    // texture.
    if (picture && picture->getTexture()) picture->getTexture()->setAliasTexParameters();
    const float strip = iconmarks::addPicture(*this, picture, kContentTag);
    ArmData* row = GameModel::getArmData(armId);
    if (!row) {
        ENG_LOGW("ArmIconMenuBtn: weapon %d has no ArmData row; its level and copies are not shown",
                 armId);
        return true;
    }
    iconmarks::addText(*this, formatted("Lv%d", row->getLevel() + 1), strip, false, kContentTag);
    // The stock includes the weapon itself, so a stock of 1 shows no mark.
    if (row->getStock() > 1)
        iconmarks::addText(*this, formatted("x%d", row->getStock() - 1), strip, true, kContentTag);
    if (GameModel::getPPValue("Arm") == armId) iconmarks::addStar(*this, strip, kContentTag);
    return true;
}
